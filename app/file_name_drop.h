// Lets a file dropped from a file manager onto a name box replace the box's
// text with the file's local path, rather than insert its file:// address.
#pragma once

#include <QObject>

class QLineEdit;

class FileNameDrop : public QObject {
  Q_OBJECT

 public:
  // Watches `box` for the rest of its life.
  explicit FileNameDrop(QLineEdit* box);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* box_;
};
