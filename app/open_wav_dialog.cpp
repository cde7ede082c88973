#include "app/open_wav_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

OpenWavDialog::OpenWavDialog(QWidget* parent) : QObject(parent), parent_(parent) {}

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
