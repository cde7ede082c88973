/*
 * Sets the program's icon and desktop name, and guards event delivery.
 */
#include "app/application.h"

#include <QIcon>

#include "app/exception_box.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setWindowIcon(QIcon(QStringLiteral(":/icons/wavtwin.png")));
  setDesktopFileName(QString::fromLatin1(desktop_id));
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    show_exception(error);
    // Reached once the box is closed; false reports the event as not handled.
    return false;
  }
}
