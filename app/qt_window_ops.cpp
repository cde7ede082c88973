/*
 * Carries a run's output to Qt widgets, turning its UTF-8 strings into QString on the way.
 */
#include "app/qt_window_ops.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPlainTextEdit>

using namespace wavtwin;

namespace {

QString from_utf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void QtWindowOps::add_line(const std::string& line) { log_.appendPlainText(from_utf8(line)); }

// Pending clicks and close requests are delivered inside this call, so the form's handlers can run
// before it returns.
void QtWindowOps::process_messages() { QCoreApplication::processEvents(); }

void QtWindowOps::message_box(const std::string& text, const std::string& caption, BoxIcon icon) {
  QMessageBox box(icon == BoxIcon::error ? QMessageBox::Critical : QMessageBox::NoIcon,
                  from_utf8(caption), from_utf8(text), QMessageBox::Ok, box_owner_);
  // A file name is shown as it is, even one that looks like markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}
