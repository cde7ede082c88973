// The application object. An exception that escapes an event handler is
// shown in the standard error box, and the window goes on as it was.
#pragma once

#include <QApplication>
#include <exception>

class Application : public QApplication {
  Q_OBJECT

 public:
  // `argc` must outlive the application, as QApplication requires.
  Application(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

// The standard error box for an exception: its message, the application's
// name as the caption, the error icon and one OK button. Without an
// application object the message goes to standard error instead.
void show_exception(const std::exception& error);

// The name shared by the desktop file, the AppStream metadata and the icon.
inline constexpr const char* desktop_id = "org.wavtwin.Wavtwin";
