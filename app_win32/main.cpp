// wavtwin.exe: the window. The first two command-line arguments fill the two
// name boxes; nothing is compared until the compare button is pressed.

// The common controls' header needs windows.h before it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <exception>
#include <stdexcept>

#include "app_win32/Unit1.h"
#include "app_win32/exception_box.h"
#include "app_win32/message_loop.h"

int WINAPI wWinMain(HINSTANCE module, HINSTANCE, PWSTR, int) {
  try {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // The rich edit class of the log lives in this library.
    if (LoadLibraryW(L"Msftedit.dll") == nullptr)
      throw std::runtime_error("Msftedit.dll cannot be loaded");
    TForm1 form(module);
    Form1 = &form;
    form.show();
    run_message_loop(form.handle());
    Form1 = nullptr;
  } catch (const std::exception& error) {
    Form1 = nullptr;
    show_exception(error);
  }
  return 0;
}
