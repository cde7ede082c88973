#include "app/open_wav_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QWidget>

OpenWavDialog::OpenWavDialog(QWidget* parent) : QObject(parent), parent_(parent) {
  // QFileDialog reads its history, last folder and layout from Qt's own
  // settings file (QtProject.conf) when made and writes them back when
  // destroyed, cancelled or not. The window keeps nothing between starts, so
  // the process's settings files are placed under a name that is not a
  // folder: there is nothing to read there and no file can be made there.
  // Within one run the last choice is still remembered, in file_name_.
  for (const auto scope : {QSettings::UserScope, QSettings::SystemScope})
    QSettings::setPath(QSettings::NativeFormat, scope, QStringLiteral("/dev/null"));
}

bool OpenWavDialog::execute() {
  // Qt's own dialog rather than the desktop's: its patterns match in any
  // case, so that *.WAV also finds the usual *.wav on a case-sensitive disk.
  QFileDialog dialog(parent_);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(QStringLiteral("WAV ファイル(*.WAV)"));
  dialog.setDefaultSuffix(QStringLiteral(".wav"));
  if (!file_name_.isEmpty()) {
    dialog.setDirectory(QFileInfo(file_name_).absolutePath());
    dialog.selectFile(file_name_);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  file_name_ = dialog.selectedFiles().constFirst();
  return true;
}
