// The one file-open dialog of the window, shared by both browse buttons: WAV
// files only, and each time it opens on the file last chosen through it.
#pragma once

#include <windows.h>

#include <string>

class OpenWavDialog {
 public:
  // Shows the dialog over `owner`; true when the user chose a file.
  bool execute(HWND owner);
  // The full path of the file last chosen; empty before the first choice.
  const std::wstring& file_name() const { return file_name_; }

 private:
  std::wstring file_name_;
};
