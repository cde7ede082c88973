// Starts the window as start-up does and prints what it made of its command
// line: file1's text, file2's text and the number of log lines, one a line,
// once the window has handled its first events.

#include <QTimer>
#include <cstdio>

#include "app/Unit1.h"
#include "app/application.h"

int main(int argc, char* argv[]) {
  Application application(argc, argv);
  TForm1 form;
  form.show();
  QTimer::singleShot(0, &application, &QCoreApplication::quit);
  Application::exec();
  std::printf("%s\n%s\n%d\n", form.file1->text().toUtf8().constData(),
              form.file2->text().toUtf8().constData(),
              form.log_view->document()->isEmpty() ? 0 : form.log_view->document()->blockCount());
  return 0;
}
