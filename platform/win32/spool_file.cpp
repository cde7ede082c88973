#include "platform/spool_file.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

namespace wavtwin {

namespace {

HANDLE as_handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// WriteFile counts in 32 bits.
constexpr std::uint64_t largest_write = 1u << 30;

}  // namespace

Result<PlatformFile> create_spool_file() {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return Failure{last_error_text()};
  // CREATE_NEW never opens a file that is there, so a name that another
  // program chose first only costs another try. Shared with nobody, and
  // deleted by the system when its last handle closes.
  static std::atomic<unsigned> tries = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring name =
        std::wstring(folder) + L"wavtwin-spool-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
        std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(++tries) + L".tmp";
    const HANDLE handle =
        CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle != INVALID_HANDLE_VALUE)
      return PlatformFile(reinterpret_cast<std::intptr_t>(handle));
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  return Failure{last_error_text()};
}

Status write_at(const PlatformFile& file, std::uint64_t offset, const unsigned char* bytes,
                std::uint64_t count) {
  while (count > 0) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    const auto asked = static_cast<DWORD>(std::min(count, largest_write));
    if (!WriteFile(as_handle(file.handle()), bytes, asked, &written, &at)) {
      return Failure{last_error_text()};
    }
    if (written == 0) return Failure{"nothing was written"};
    offset += written;
    bytes += written;
    count -= written;
  }
  return Done{};
}

}  // namespace wavtwin
