#include "platform/terminal.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "platform/win32/utf16.h"

namespace wavtwin {

namespace {

HANDLE handle_of(std::FILE* stream) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

// A console, NUL, a serial port: what the C runtime takes for a terminal.
bool is_character_device(HANDLE handle) {
  return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR;
}

// A stream's console, or null for a file, a pipe or another device.
HANDLE ask_console(std::FILE* stream) {
  const HANDLE handle = handle_of(stream);
  DWORD mode = 0;
  return is_character_device(handle) && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// The standard streams' consoles, asked once at start-up and not at every
// write: under wine each GetConsoleMode on a device is a trip to its
// server, and a log line is two writes.
struct StandardConsoles {
  bool asked = false;
  HANDLE out = nullptr;
  HANDLE err = nullptr;
};

StandardConsoles& standard_consoles() {
  static StandardConsoles consoles;
  return consoles;
}

HANDLE console_of(std::FILE* stream) {
  const StandardConsoles& known = standard_consoles();
  if (known.asked && stream == stdout) return known.out;
  if (known.asked && stream == stderr) return known.err;
  return ask_console(stream);
}

// The buffer the C runtime gives a file or a pipe.
constexpr std::size_t stream_buffer_bytes = 4096;

}  // namespace

void prepare_standard_streams() {
  // Text mode would turn every "\n" into "\r\n"; the bytes on standard
  // output are the same as on Linux.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  StandardConsoles& consoles = standard_consoles();
  consoles.out = ask_console(stdout);
  consoles.err = ask_console(stderr);
  consoles.asked = true;
  // The C runtime leaves standard output unbuffered on any character
  // device, as on a terminal, so NUL (where a script sends the log it does
  // not want) got one system call a byte. It is buffered as a file is, as
  // glibc buffers /dev/null; a console is written past the buffer anyway.
  if (consoles.out == nullptr && is_character_device(handle_of(stdout))) {
    std::setvbuf(stdout, nullptr, _IOFBF, stream_buffer_bytes);
  }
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
