/*
 * Gives a test a directory of its own and puts bytes into files there. Creating and appending
 * differ only in how the file is opened; both then pass the handle to one helper that writes,
 * closes and reports failure by throwing.
 */
#include "tests/platform/win32/scratch_folder.h"

#include <windows.h>

#include <filesystem>
#include <stdexcept>

namespace {

// Takes over the handle and closes it even when the write fails. An invalid handle or a short
// write ends in the same exception.
void write_through(HANDLE file, std::string_view bytes) {
  DWORD written = 0;
  const bool ok =
      file != INVALID_HANDLE_VALUE &&
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!ok) throw std::runtime_error("cannot write a scratch file");
}

}  // namespace

ScratchFolder::ScratchFolder() {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  // The process number keeps concurrent runs apart, and this counter separates folders made within
  // one run.
  static int made = 0;
  folder_ = std::wstring(temp) + L"wavtwin-platform-" + std::to_wstring(GetCurrentProcessId()) +
            L"-" + std::to_wstring(++made);
  // An earlier process with the same number may have left a folder behind, which would make
  // CreateDirectoryW fail.
  std::filesystem::remove_all(folder_);
  if (!CreateDirectoryW(folder_.c_str(), nullptr))
    throw std::runtime_error("cannot make a scratch folder");
}

ScratchFolder::~ScratchFolder() {
  // The overload taking an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::wstring ScratchFolder::write(std::wstring_view name, std::string_view bytes) const {
  const std::wstring where = path(name);
  write_through(CreateFileW(where.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr),
                bytes);
  return where;
}

void append_to(const std::wstring& path, std::string_view bytes) {
  write_through(CreateFileW(path.c_str(), FILE_APPEND_DATA,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                bytes);
}
