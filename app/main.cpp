// wavtwin: the window. The first two arguments that Qt leaves are the two
// file names; nothing is compared until the compare button is pressed.

#include <exception>
#include <optional>

#include "app/Unit1.h"
#include "app/application.h"
#include "app/exception_box.h"

int main(int argc, char* argv[]) {
  std::optional<Application> application;
  try {
    application.emplace(argc, argv);
    TForm1 form;
    Form1 = &form;
    form.show();
    Application::exec();
    Form1 = nullptr;
  } catch (const std::exception& error) {
    Form1 = nullptr;
    show_exception(error);
  }
  return 0;
}
