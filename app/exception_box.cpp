/*
 * Shows exceptions to the user: reporting_exceptions catches what its work throws, passes it to
 * show_exception and then returns normally.
 */
#include "app/exception_box.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <cstdio>

void show_exception(const std::exception& error) {
  // QMessageBox needs a QApplication, and there is none if its construction threw.
  if (QCoreApplication::instance() == nullptr) {
    std::fprintf(stderr, "%s\n", error.what());
    return;
  }
  QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                  QString::fromUtf8(error.what()), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void reporting_exceptions(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& error) {
    show_exception(error);
  }
}
