#include "platform/terminal.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "platform/win32/utf16.h"

namespace wavtwin {

namespace {

HANDLE console_of(std::FILE* stream) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

}  // namespace

void prepare_standard_streams() {
  // Text mode would turn every "\n" into "\r\n"; the bytes on standard
  // output are the same as on Linux.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

bool is_terminal(std::FILE* stream) { return console_of(stream) != nullptr; }

bool write_text(std::FILE* stream, const char* text, std::size_t size) {
  const HANDLE console = console_of(stream);
  if (console == nullptr) return std::fwrite(text, 1, size, stream) == size;
  // What the stream holds goes first, so that the order of the text stays.
  if (std::fflush(stream) != 0) return false;
  const std::wstring wide = utf16_from_utf8(std::string(text, size));
  DWORD written = 0;
  if (!WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) {
    errno = EIO;
    return false;
  }
  return true;
}

}  // namespace wavtwin
