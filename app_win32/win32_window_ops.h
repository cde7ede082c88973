// The window operations of a comparison run on Win32: lines go to the rich
// edit log, pending messages are handled by the window's pump, and error
// boxes are message boxes owned by the window.
#pragma once

#include <windows.h>

#include <string>

#include "log/window_ops.h"

class Win32WindowOps : public wavtwin::WindowOps {
 public:
  Win32WindowOps(HWND log, HWND form) : log_(log), form_(form) {}

  void add_line(const std::string& line) override;
  void process_messages() override;
  void message_box(const std::string& text, const std::string& caption,
                   wavtwin::BoxIcon icon) override;

 private:
  HWND log_;
  HWND form_;
};

// Appends one whole line below all the lines of a rich edit.
void append_log_line(HWND log, const std::wstring& line);
