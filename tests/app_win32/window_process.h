// wavtwin.exe started as a user would start it, and driven from outside as
// another program can: its boxes filled and read, its buttons pressed, its
// error boxes and dialogs found and answered.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class WindowProcess {
 public:
  // Starts `program` with `arguments` (a command line tail, quoted as the
  // user would) in `folder`, and waits for its window.
  WindowProcess(const std::wstring& program, const std::wstring& arguments,
                const std::wstring& folder);
  ~WindowProcess();
  WindowProcess(const WindowProcess&) = delete;
  WindowProcess& operator=(const WindowProcess&) = delete;

  HWND form() const { return form_; }
  HWND control(int id) const { return GetDlgItem(form_, id); }
  DWORD id() const { return process_.dwProcessId; }

  // The exit code once the process has ended within `milliseconds`; -1 if
  // it is still running then.
  long exit_code(DWORD milliseconds);
  bool running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

 private:
  PROCESS_INFORMATION process_{};
  HWND form_ = nullptr;
};

// A visible top-level window of the class, of `process` (any process when
// 0) and owned by `owner` when that is given; null when none comes within
// `milliseconds`.
HWND wait_for_window(DWORD process, const wchar_t* class_name, HWND owner, DWORD milliseconds);

// The text of any window, through WM_GETTEXT, which the system carries
// between processes; asked again while the window is busy, up to
// `patience`, and "<no answer>" after that.
std::wstring text_of(HWND window);
void set_text(HWND window, const std::wstring& text);

// A click that does not wait for the handler to return (it may open a
// modal box or run a comparison).
void post_click(HWND button);

// The lines of a text as a rich edit gives them, line ends of any kind.
std::vector<std::wstring> lines_of(const std::wstring& text);

// The visible texts of a message box's static controls, joined.
std::wstring message_box_text(HWND box);
bool message_box_has_icon(HWND box);

// The longest any one step of the window may take before a test gives up:
// wine on a loaded machine can take tens of seconds to start a program or
// answer a message, so every wait polls for its state up to this long.
constexpr DWORD patience = 120000;

// Waits until `done` holds, or `milliseconds` have passed; whether it holds.
template <typename Done>
bool wait_until(Done done, DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  for (;;) {
    if (done()) return true;
    if (GetTickCount64() > end) return false;
    Sleep(20);
  }
}
