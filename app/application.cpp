#include "app/application.h"

#include <QIcon>
#include <QMessageBox>
#include <cstdio>

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setWindowIcon(QIcon(QStringLiteral(":/icons/wavtwin.png")));
  setDesktopFileName(QString::fromLatin1(desktop_id));
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    show_exception(error);
    return false;
  }
}

void show_exception(const std::exception& error) {
  if (QCoreApplication::instance() == nullptr) {
    std::fprintf(stderr, "%s\n", error.what());
    return;
  }
  QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                  QString::fromUtf8(error.what()), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}
