#include "app_win32/exception_box.h"

#include <windows.h>

#include <string>

#include "platform/win32/utf16.h"

using namespace wavtwin;

namespace {

// The application's title is the program's file name without its folder
// and extension, as the taskbar shows it.
std::wstring application_title() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring title(path, length);
  const std::size_t slash = title.find_last_of(L"\\/");
  if (slash != std::wstring::npos) title.erase(0, slash + 1);
  const std::size_t dot = title.rfind(L'.');
  if (dot != std::wstring::npos && dot > 0) title.erase(dot);
  return title;
}

}  // namespace

void show_exception(const std::exception& error) {
  MessageBoxW(GetActiveWindow(), utf16_from_utf8(error.what()).c_str(), application_title().c_str(),
              MB_OK | MB_ICONERROR);
}

void reporting_exceptions(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& error) {
    show_exception(error);
  }
}
