// The window's one file-open dialog, shared by both browse buttons. It asks
// for an existing WAV file, and each time it opens it starts on the file last
// chosen through either button. It reads and writes no settings: each start
// of the program begins as the first did.
#pragma once

#include <QObject>
#include <QString>

class QWidget;

class OpenWavDialog : public QObject {
  Q_OBJECT

 public:
  explicit OpenWavDialog(QWidget* parent);

  // Shows the dialog modally over the parent. True when a file was chosen;
  // a cancelled dialog changes nothing.
  bool execute();

  // The full path of the file last chosen; empty until the first choice.
  const QString& file_name() const { return file_name_; }

 private:
  QWidget* parent_;
  QString file_name_;
};
