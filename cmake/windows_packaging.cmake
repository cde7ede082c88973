# The Windows archive and installer (make windows).
