// Files on Windows: handles opened by their UTF-16 names and read with an
// offset, so that the position of one read never depends on another.

#include "platform/file.h"

#include <windows.h>
// windows.h first: winternl.h needs its types.
#include <winternl.h>

#include <algorithm>

#include "platform/win32/utf16.h"

// ntdll's own read, declared in the driver kit's headers only.
extern "C" NTSTATUS NTAPI NtReadFile(HANDLE file, HANDLE event, PVOID apc, PVOID apc_context,
                                     PIO_STATUS_BLOCK io, PVOID buffer, ULONG length,
                                     PLARGE_INTEGER offset, PULONG key);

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
  // ntdll's read at an offset, which ReadFile with an OVERLAPPED also
  // makes, but without the completion context that ReadFile passes: with
  // one, wine asks its server on every read whether a completion port
  // wants to hear of it. A handle opened for synchronous reads waits here.
  IO_STATUS_BLOCK io{};
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(offset);
  const NTSTATUS status =
      NtReadFile(as_handle(file.handle()), nullptr, nullptr, nullptr, &io, into,
                 static_cast<ULONG>(std::min(count, largest_read)), &at, nullptr);
  constexpr NTSTATUS end_of_file = static_cast<NTSTATUS>(0xC0000011);
  if (status == end_of_file) return 0;
  if (status < 0) {
    SetLastError(RtlNtStatusToDosError(status));
    return is_end(GetLastError()) ? 0 : -1;
  }
  return static_cast<std::int64_t>(io.Information);
}

std::int64_t read_on(const PlatformFile& file, unsigned char* into, std::uint64_t count) {
  return read_with(file, nullptr, into, count);
}

Result<FileStamp> file_stamp(const PlatformFile& file) {
  // The two records that hold the size and the write time, and not
  // GetFileInformationByHandle, which asks for the volume's serial number
  // too: a trip to the mount manager on every call under wine, and the
  // watch asks at every block.
  FILE_BASIC_INFO basic{};
  FILE_STANDARD_INFO standard{};
  if (!GetFileInformationByHandleEx(as_handle(file.handle()), FileBasicInfo, &basic,
                                    sizeof basic) ||
      !GetFileInformationByHandleEx(as_handle(file.handle()), FileStandardInfo, &standard,
                                    sizeof standard)) {
    return Failure{last_error_text()};
  }
  const std::int64_t steps = basic.LastWriteTime.QuadPart - steps_1601_to_1970;
  // Floor division, so that a time before 1970 keeps its nanoseconds positive.
  std::int64_t seconds = steps / steps_per_second;
  std::int64_t rest = steps % steps_per_second;
  if (rest < 0) {
    rest += steps_per_second;
    --seconds;
  }
  FileStamp stamp;
  stamp.size = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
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
