#include "app/japanese_faces.h"

#include <QFont>
#include <QStringList>

void substitute_japanese_faces() {
  // Proportional for the form's captions, fixed pitch for the log, so that
  // the summary's numbers end in one column.
  QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                             {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック")});
  QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"),
                             {QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック")});
}
