#include "platform/named_file.h"

#include <windows.h>

#include <optional>

#include "platform/win32/utf16.h"

namespace wavtwin {

namespace {

struct FileId {
  DWORD volume;
  DWORD high;
  DWORD low;
  bool operator==(const FileId&) const = default;
};

// The volume and the file's index on it, as a file system that has no
// inode numbers keeps them. Opened without access, so that any file will do.
std::optional<FileId> file_id(const std::string& utf8_name) {
  const HANDLE handle = CreateFileW(utf16_from_utf8(utf8_name).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!known) return std::nullopt;
  return FileId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace

bool same_file(const std::string& utf8_a, const std::string& utf8_b) {
  const std::optional<FileId> a = file_id(utf8_a);
  const std::optional<FileId> b = file_id(utf8_b);
  return a && b && *a == *b;
}

std::FILE* open_for_writing(const std::string& utf8_name) {
  return _wfopen(utf16_from_utf8(utf8_name).c_str(), L"wb");
}

}  // namespace wavtwin
