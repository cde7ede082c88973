#include "app_win32/win32_window_ops.h"

#include <richedit.h>

#include "app_win32/message_loop.h"
#include "platform/win32/utf16.h"

using namespace wavtwin;

void append_log_line(HWND log, const std::wstring& line) {
  // A rich edit ends its text with a paragraph mark that cannot be passed,
  // so each line goes before it, ended by one of its own.
  GETTEXTLENGTHEX length{GTL_NUMCHARS | GTL_PRECISE, 1200};
  const auto end = static_cast<LONG>(
      SendMessageW(log, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
  CHARRANGE at{end, end};
  SendMessageW(log, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&at));
  const std::wstring paragraph = line + L"\r";
  SendMessageW(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(paragraph.c_str()));
}

void Win32WindowOps::add_line(const std::string& line) {
  append_log_line(log_, utf16_from_utf8(line));
}

void Win32WindowOps::process_messages() { ::process_messages(form_); }

void Win32WindowOps::message_box(const std::string& text, const std::string& caption,
                                 BoxIcon icon) {
  const UINT icon_flag = icon == BoxIcon::error ? MB_ICONERROR : 0;
  MessageBoxW(form_, utf16_from_utf8(text).c_str(), utf16_from_utf8(caption).c_str(),
              icon_flag | MB_OK);
}
