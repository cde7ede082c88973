// The application object. An exception that escapes an event handler all
// the same is shown in the standard error box, and the window goes on.
#pragma once

#include <QApplication>

class Application : public QApplication {
  Q_OBJECT

 public:
  // `argc` must outlive the application, as QApplication requires.
  Application(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

// The name shared by the desktop file, the AppStream metadata and the icon.
inline constexpr const char* desktop_id = "org.wavtwin.Wavtwin";
