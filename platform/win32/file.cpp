// Files on Windows: handles opened by their UTF-16 names and read with an
// offset, so that the position of one read never depends on another.

#include "platform/file.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/utf16.h"

namespace wavtwin {

namespace {

HANDLE as_handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// ReadFile counts in 32 bits; a larger request is met in parts by the caller,
// which reads on until it has what it wants.
constexpr std::uint64_t largest_read = 1u << 30;

// The end of a file read at an offset, and a pipe whose writer has gone,
// are the end of the bytes, not a failure.
bool is_end(DWORD error) { return error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE; }

std::int64_t read_with(const PlatformFile& file, OVERLAPPED* where, unsigned char* into,
                       std::uint64_t count) {
  DWORD got = 0;
  const auto asked = static_cast<DWORD>(std::min(count, largest_read));
  if (ReadFile(as_handle(file.handle()), into, asked, &got, where)) return got;
  return is_end(GetLastError()) ? 0 : -1;
}

// FILETIME counts 100 ns steps since 1601; the stamp counts from 1970.
constexpr std::int64_t steps_1601_to_1970 = 116444736000000000;
constexpr std::int64_t steps_per_second = 10000000;

}  // namespace

PlatformFile& PlatformFile::operator=(PlatformFile&& other) noexcept {
  if (this != &other) {
    if (is_open()) CloseHandle(as_handle(handle_));
    handle_ = other.release();
  }
  return *this;
}

PlatformFile::~PlatformFile() {
  if (is_open()) CloseHandle(as_handle(handle_));
}

Result<PlatformFile> open_for_reading(const std::string& utf8_name) {
  // Sharing everything lets other programs go on with the file, and a file
  // renamed or deleted meanwhile stays open with its bytes, as on POSIX.
  const HANDLE handle = CreateFileW(utf16_from_utf8(utf8_name).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Failure{last_error_text()};
  return PlatformFile(reinterpret_cast<std::intptr_t>(handle));
}

Result<PlatformFile> duplicate(const PlatformFile& file) {
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), as_handle(file.handle()), GetCurrentProcess(), &copy, 0,
                       FALSE, DUPLICATE_SAME_ACCESS)) {
    return Failure{last_error_text()};
  }
  return PlatformFile(reinterpret_cast<std::intptr_t>(copy));
}

FileKind file_kind(const PlatformFile& file) {
  return GetFileType(as_handle(file.handle())) == FILE_TYPE_DISK ? FileKind::regular
                                                                 : FileKind::stream;
}

bool is_pipe(const PlatformFile& file) {
  // Windows gives pipes and sockets alike the type of a pipe.
  return GetFileType(as_handle(file.handle())) == FILE_TYPE_PIPE;
}

std::int64_t read_at(const PlatformFile& file, std::uint64_t offset, unsigned char* into,
                     std::uint64_t count) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(offset);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return read_with(file, &where, into, count);
}

std::int64_t read_on(const PlatformFile& file, unsigned char* into, std::uint64_t count) {
  return read_with(file, nullptr, into, count);
}

Result<FileStamp> file_stamp(const PlatformFile& file) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(as_handle(file.handle()), &info)) {
    return Failure{last_error_text()};
  }
  const std::int64_t steps = (static_cast<std::int64_t>(info.ftLastWriteTime.dwHighDateTime) << 32 |
                              info.ftLastWriteTime.dwLowDateTime) -
                             steps_1601_to_1970;
  // Floor division, so that a time before 1970 keeps its nanoseconds positive.
  std::int64_t seconds = steps / steps_per_second;
  std::int64_t rest = steps % steps_per_second;
  if (rest < 0) {
    rest += steps_per_second;
    --seconds;
  }
  FileStamp stamp;
  stamp.size = static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
  stamp.write_seconds = seconds;
  stamp.write_nanoseconds = rest * 100;
  return stamp;
}

std::string last_error_text() {
  const DWORD error = GetLastError();
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = length > 0 ? std::wstring(text, length) : std::wstring();
  if (text != nullptr) LocalFree(text);
  // The system ends its texts with a line end, which a message of ours must
  // not carry.
  while (!message.empty() &&
         (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
    message.pop_back();
  }
  if (message.empty()) return "error " + std::to_string(error);
  return utf8_from_utf16(message);
}

}  // namespace wavtwin
