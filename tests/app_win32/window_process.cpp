/*
 * Starts a program, finds its windows by polling, and reads and drives them from outside with
 * window messages. Whatever needs an answer goes through `send_patiently`, which retries while the
 * other side is busy, whereas clicks are only posted. The window searches and message box readers
 * share one pattern: a Win32 enumeration calls a callback, which fills a struct on the caller's
 * stack passed through LPARAM.
 */
#include "tests/app_win32/window_process.h"

#include <stdexcept>
#include <string>

namespace {

struct Search {
  DWORD process;
  const wchar_t* class_name;
  HWND owner;
  HWND found;
};

BOOL CALLBACK match(HWND window, LPARAM lparam) {
  auto* s = reinterpret_cast<Search*>(lparam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  // A zero process or a null owner switches that test off. Hidden windows are passed over, so a
  // form that exists but is not yet shown keeps the caller polling.
  if ((s->process == 0 || process == s->process) && std::wstring(name) == s->class_name &&
      IsWindowVisible(window) && (s->owner == nullptr || GetWindow(window, GW_OWNER) == s->owner)) {
    s->found = window;
    // FALSE ends the enumeration, so the first match is kept.
    return FALSE;
  }
  return TRUE;
}

}  // namespace

// Each poll enumerates afresh, as the window may appear between two looks. The first look comes
// before any sleep, so even a wait of 0 milliseconds checks once.
HWND wait_for_window(DWORD process, const wchar_t* class_name, HWND owner, DWORD milliseconds) {
  Search s{process, class_name, owner, nullptr};
  wait_until(
      [&] {
        EnumWindows(match, reinterpret_cast<LPARAM>(&s));
        return s.found != nullptr;
      },
      milliseconds);
  return s.found;
}

WindowProcess::WindowProcess(const std::wstring& program, const std::wstring& arguments,
                             const std::wstring& folder) {
  // The quotes keep a path with spaces as one word of the command line; the arguments follow
  // exactly as the caller quoted them.
  std::wstring command = L"\"" + program + L"\"";
  if (!arguments.empty()) command += L" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // CreateProcessW may write into the command line, hence the mutable `data()` rather than
  // `c_str()`.
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &process_))
    throw std::runtime_error("wavtwin.exe cannot be started (error " +
                             std::to_string(GetLastError()) + ")");
  WaitForInputIdle(process_.hProcess, patience);
  form_ = wait_for_window(process_.dwProcessId, L"TForm1", nullptr, patience);
  if (form_ == nullptr) throw std::runtime_error("the window of wavtwin.exe did not come up");
}

WindowProcess::~WindowProcess() {
  if (running()) {
    TerminateProcess(process_.hProcess, 99);
    // TerminateProcess only starts the end, so this waits for the process to be gone before its
    // handles are closed.
    WaitForSingleObject(process_.hProcess, 5000);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

long WindowProcess::exit_code(DWORD milliseconds) {
  if (WaitForSingleObject(process_.hProcess, milliseconds) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(process_.hProcess, &code);
  return static_cast<long>(code);
}

namespace {

// A message sent to another process's window, asked again while that
// process is too busy to take it: SendMessageTimeoutW gives up on a thread
// that has not looked at its queue for a few seconds, which a loaded
// machine makes happen between two perfectly good steps.
bool send_patiently(HWND window, UINT message, WPARAM wparam, LPARAM lparam, DWORD_PTR& answer) {
  return wait_until(
      [&] {
        return SendMessageTimeoutW(window, message, wparam, lparam, SMTO_NORMAL, 5000, &answer) !=
               0;
      },
      patience);
}

}  // namespace

std::wstring text_of(HWND window) {
  DWORD_PTR length = 0;
  if (!send_patiently(window, WM_GETTEXTLENGTH, 0, 0, length)) return L"<no answer>";
  // One more than the length, because WM_GETTEXT counts the terminating null in the buffer size
  // but not in its answer: "Wavtwin" gives length 7, a buffer of 8 and `got` 7.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR got = 0;
  if (!send_patiently(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), got))
    return L"<no answer>";
  text.resize(got);
  return text;
}

// Returns once the window has taken the text or patience has run out, so a click posted afterwards
// finds the new text in place.
void set_text(HWND window, const std::wstring& text) {
  DWORD_PTR ignored = 0;
  send_patiently(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), ignored);
}

void post_click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

std::vector<std::wstring> lines_of(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::wstring line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' || text[i] == L'\n') {
      // CR LF is one line end, so "a\r\n\r\nb" gives "a", "" and "b".
      if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(text[i]);
    }
  }
  // A last line without a line end still counts, while a text ending in one gains no empty line.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

namespace {

struct BoxParts {
  std::wstring text;
  bool icon = false;
};

BOOL CALLBACK box_part(HWND child, LPARAM lparam) {
  auto* parts = reinterpret_cast<BoxParts*>(lparam);
  wchar_t name[64] = {};
  GetClassNameW(child, name, 64);
  if (std::wstring(name) != L"Static") return TRUE;
  // The style's type bits tell an icon from a text, since both are of class Static.
  if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    parts->icon = true;
  } else if (IsWindowVisible(child)) {
    const std::wstring text = text_of(child);
    if (!text.empty()) parts->text += parts->text.empty() ? text : L"\n" + text;
  }
  return TRUE;
}

BoxParts parts_of(HWND box) {
  BoxParts parts;
  EnumChildWindows(box, box_part, reinterpret_cast<LPARAM>(&parts));
  return parts;
}

}  // namespace

std::wstring message_box_text(HWND box) { return parts_of(box).text; }
bool message_box_has_icon(HWND box) { return parts_of(box).icon; }
