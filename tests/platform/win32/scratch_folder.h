// A fresh folder under the temporary folder for one test, removed with all
// it holds when the test ends, and files written into it by UTF-16 name.
#pragma once

#include <string>
#include <string_view>

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::wstring path(std::wstring_view name) const { return folder_ + L"\\" + std::wstring(name); }
  // Writes `bytes` as the whole file; returns its path.
  std::wstring write(std::wstring_view name, std::string_view bytes) const;

 private:
  std::wstring folder_;
};

// Appends to an existing file through a handle of its own, as another
// program would.
void append_to(const std::wstring& path, std::string_view bytes);
