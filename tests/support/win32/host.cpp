#include "tests/support/host.h"

#include <windows.h>

#include <cwctype>

#include "platform/win32/utf16.h"

bool host_is_windows() { return true; }

std::string missing_file_text() {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, ERROR_FILE_NOT_FOUND, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (text == nullptr) return "";
  std::wstring message(text, length);
  LocalFree(text);
  while (!message.empty() && std::iswspace(message.back())) message.pop_back();
  return wavtwin::utf8_from_utf16(message);
}

// Windows keeps files from a user by access lists, not by modes; no test
// here changes them.
bool running_as_root() { return false; }

bool make_fifo(const std::filesystem::path&) { return false; }
