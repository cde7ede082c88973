// wavtwin.exe driven from another process, as a user's clicks and keys
// would drive it, and held to the Linux wavtwin-cli's log and messages on
// the same pairs. Run by window_test.sh, which makes the pairs and the
// Linux program's answers first:
//   window_test --make-pairs FOLDER
//   WAVTWIN_WINDOW_EXE=... WAVTWIN_PAIRS=... window_test

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app_win32/form_ids.h"
#include "platform/win32/utf16.h"
#include "tests/app_win32/window_pairs.h"
#include "tests/app_win32/window_process.h"

using namespace wavtwin;

namespace {

std::wstring setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? utf16_from_utf8(value) : std::wstring();
}

const std::wstring& window_exe() {
  static const std::wstring exe = setting("WAVTWIN_WINDOW_EXE");
  return exe;
}
const std::wstring& pairs() {
  static const std::wstring folder = setting("WAVTWIN_PAIRS");
  return folder;
}

std::string read_file(const std::wstring& path) {
  FILE* f = _wfopen(path.c_str(), L"rb");
  if (f == nullptr) return "<missing " + utf8_from_utf16(path) + ">";
  std::string bytes;
  char block[4096];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) bytes.append(block, n);
  std::fclose(f);
  return bytes;
}

// What the Linux wavtwin-cli said of a pair.
struct LinuxAnswer {
  std::vector<std::wstring> log;
  std::wstring message;  // its first line on standard error: the box's text
  int status = -1;
};

LinuxAnswer linux_answer(const std::string& name) {
  const std::wstring base = pairs() + L"\\expected\\" + utf16_from_utf8(name);
  LinuxAnswer answer;
  answer.log = lines_of(utf16_from_utf8(read_file(base + L".out")));
  const std::vector<std::wstring> errors = lines_of(utf16_from_utf8(read_file(base + L".err")));
  if (!errors.empty()) answer.message = errors.front();
  answer.status = std::atoi(read_file(base + L".status").c_str());
  return answer;
}

std::vector<std::wstring> log_of(const WindowProcess& w) {
  return lines_of(text_of(w.control(IDC_LOG_VIEW)));
}

// The log once it holds `count` lines or more (a run writes its lines as it
// goes, and the driver reads from another process).
std::vector<std::wstring> log_with(const WindowProcess& w, std::size_t count) {
  wait_until([&] { return log_of(w).size() >= count; }, patience);
  return log_of(w);
}

HWND wait_for_box(const WindowProcess& w) {
  return wait_for_window(w.id(), L"#32770", w.form(), patience);
}

void close_box(HWND box) {
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  wait_until([&] { return !IsWindow(box); }, patience);
}

void exit_with_status_0(WindowProcess& w) {
  post_click(w.control(IDC_CANCEL_BUTTON));
  EXPECT_EQ(w.exit_code(patience), 0);
}

void compare(const WindowProcess& w, const std::string& file1, const std::string& file2) {
  set_text(w.control(IDC_FILE1), utf16_from_utf8(file1));
  set_text(w.control(IDC_FILE2), utf16_from_utf8(file2));
  post_click(w.control(IDC_EXECUTE_BUTTON));
}

// The form's pixels at 96 dpi, scaled to the dpi of the screen the window
// is on (WAVTWIN_EXPECTED_DPI names it, when the test is run on another).
TEST(Window, HasTheFormsLayoutTextsAndTabOrder) {
  WindowProcess w(window_exe(), L"", pairs());
  const int dpi = static_cast<int>(GetDpiForWindow(w.form()));
  const std::wstring expected_dpi = setting("WAVTWIN_EXPECTED_DPI");
  EXPECT_EQ(dpi, expected_dpi.empty() ? 96 : std::stoi(expected_dpi));
  const auto at_dpi = [dpi](LONG pixels) { return MulDiv(pixels, dpi, 96); };
  RECT client;
  GetClientRect(w.form(), &client);
  EXPECT_EQ(client.right, at_dpi(450));
  EXPECT_EQ(client.bottom, at_dpi(373));
  EXPECT_EQ(text_of(w.form()), L"Wavtwin");

  struct Placed {
    int id;
    const wchar_t* kind;
    const wchar_t* text;
    RECT rect;
  };
  const Placed controls[] = {
      {IDC_LABEL1, L"Static", L"ファイル１", {8, 16, 57, 28}},
      {IDC_LABEL2, L"Static", L"ファイル２", {8, 48, 57, 60}},
      {IDC_FILE1, L"Edit", L"", {64, 12, 369, 32}},
      {IDC_FILE2, L"Edit", L"", {64, 44, 369, 64}},
      {IDC_LOG_VIEW, L"RICHEDIT50W", L"", {8, 72, 441, 321}},
      {IDC_EXECUTE_BUTTON, L"Button", L"比較", {144, 336, 219, 361}},
      {IDC_CANCEL_BUTTON, L"Button", L"終了", {232, 336, 307, 361}},
      {IDC_FILE_1_REF, L"Button", L"参照", {380, 8, 439, 33}},
      {IDC_FILE_2_REF, L"Button", L"参照", {380, 40, 439, 65}},
  };
  for (const Placed& c : controls) {
    const HWND control = w.control(c.id);
    ASSERT_NE(control, nullptr) << c.id;
    wchar_t kind[64] = {};
    GetClassNameW(control, kind, 64);
    EXPECT_EQ(_wcsicmp(kind, c.kind), 0) << c.id << ": " << utf8_from_utf16(kind);
    EXPECT_EQ(text_of(control), c.text) << c.id;
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, w.form(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, at_dpi(c.rect.left)) << c.id;
    EXPECT_EQ(r.top, at_dpi(c.rect.top)) << c.id;
    EXPECT_EQ(r.right - r.left, at_dpi(c.rect.right - c.rect.left)) << c.id;
    EXPECT_EQ(r.bottom - r.top, at_dpi(c.rect.bottom - c.rect.top)) << c.id;
  }

  // Fixed size, a minimise box and no maximise; centred on the work area.
  const LONG_PTR style = GetWindowLongPtrW(w.form(), GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  RECT frame;
  GetWindowRect(w.form(), &frame);
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_NEAR((frame.left + frame.right) / 2, (work.left + work.right) / 2, 1);
  EXPECT_NEAR((frame.top + frame.bottom) / 2, (work.top + work.bottom) / 2, 1);

  const LONG_PTR log_style = GetWindowLongPtrW(w.control(IDC_LOG_VIEW), GWL_STYLE);
  EXPECT_TRUE(log_style & ES_READONLY);
  EXPECT_TRUE(log_style & WS_VSCROLL);
  EXPECT_TRUE(log_style & WS_HSCROLL);
  EXPECT_EQ(GetWindowLongPtrW(w.control(IDC_EXECUTE_BUTTON), GWL_STYLE) & BS_TYPEMASK,
            BS_DEFPUSHBUTTON);
  EXPECT_FALSE(GetWindowLongPtrW(w.control(IDC_LABEL1), GWL_STYLE) & WS_TABSTOP);

  // Tab order: the boxes, the log, compare, exit, the two browse buttons.
  const int order[] = {IDC_FILE1,         IDC_FILE2,      IDC_LOG_VIEW,   IDC_EXECUTE_BUTTON,
                       IDC_CANCEL_BUTTON, IDC_FILE_1_REF, IDC_FILE_2_REF, IDC_FILE1};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
    EXPECT_EQ(GetNextDlgTabItem(w.form(), w.control(order[i]), FALSE), w.control(order[i + 1]))
        << "after " << order[i];
  }
  exit_with_status_0(w);
}

// Each pair in a fresh window: the log the Linux program printed, and where
// it printed a message, the box with that text, caption and icon; the
// window goes on after the box.
TEST(Window, ShowsWhatTheLinuxProgramSaysOnEveryPair) {
  for (const WindowPairCase& c : window_pair_cases()) {
    SCOPED_TRACE(c.name);
    const LinuxAnswer linux = linux_answer(c.name);
    ASSERT_GE(linux.status, 0) << "no answer of the Linux program";
    WindowProcess w(window_exe(), L"", pairs());
    compare(w, c.file1, c.file2);
    if (linux.status == 2) {
      const HWND box = wait_for_box(w);
      ASSERT_NE(box, nullptr) << "no error box";
      EXPECT_EQ(text_of(box), L"失敗");
      EXPECT_EQ(message_box_text(box), linux.message);
      EXPECT_TRUE(message_box_has_icon(box));
      EXPECT_EQ(log_of(w), linux.log);
      close_box(box);
      EXPECT_TRUE(w.running());
    } else {
      EXPECT_EQ(log_with(w, linux.log.size()), linux.log);
      EXPECT_EQ(wait_for_window(w.id(), L"#32770", w.form(), 300), nullptr);
    }
    exit_with_status_0(w);
  }
}

TEST(Window, SecondRunIsAppendedToTheFirst) {
  const LinuxAnswer drop = linux_answer("drop");
  const LinuxAnswer cut = linux_answer("cut_copy");
  WindowProcess w(window_exe(), L"", pairs());
  compare(w, "original.wav", "dropped.wav");
  ASSERT_EQ(log_with(w, drop.log.size()), drop.log);
  compare(w, "original.wav", "cut.wav");
  std::vector<std::wstring> both = drop.log;
  both.insert(both.end(), cut.log.begin(), cut.log.end());
  EXPECT_EQ(log_with(w, both.size()), both);
  exit_with_status_0(w);
}

TEST(Window, CommandLineFillsTheBoxesAndEnterCompares) {
  {
    WindowProcess w(window_exe(), L"\"a b.wav\" \"\u00E4\uD55C\U0001F600.wav\" third.wav", pairs());
    EXPECT_EQ(text_of(w.control(IDC_FILE1)), L"a b.wav");
    EXPECT_EQ(text_of(w.control(IDC_FILE2)), L"\u00E4\uD55C\U0001F600.wav");
    EXPECT_TRUE(log_of(w).empty()) << "nothing runs by itself";
    exit_with_status_0(w);
  }
  {
    WindowProcess w(window_exe(), L"only.wav", pairs());
    EXPECT_EQ(text_of(w.control(IDC_FILE1)), L"only.wav");
    EXPECT_EQ(text_of(w.control(IDC_FILE2)), L"");
    exit_with_status_0(w);
  }
  const LinuxAnswer linux = linux_answer("name_outside_shift_jis");
  WindowProcess w(window_exe(), L"\u00E4\uD55C\U0001F600.wav dropped.wav", pairs());
  SetForegroundWindow(w.form());
  PostMessageW(w.control(IDC_FILE1), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(log_with(w, linux.log.size()), linux.log);
  PostMessageW(w.control(IDC_FILE2), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(w.exit_code(patience), 0) << "Esc ends the program";
}

HWND focus_of(const WindowProcess& w) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetWindowThreadProcessId(w.form(), nullptr), &info);
  return info.hwndFocus;
}

// The keyboard as the dialog manager takes it: the focus starts in file1,
// Tab goes through every control in order, the log included and left again.
TEST(Window, TabGoesThroughTheControlsInOrder) {
  WindowProcess w(window_exe(), L"", pairs());
  ASSERT_TRUE(wait_until([&] { return focus_of(w) == w.control(IDC_FILE1); }, patience))
      << "the focus is not in file1";
  for (const int next : {IDC_FILE2, IDC_LOG_VIEW, IDC_EXECUTE_BUTTON, IDC_CANCEL_BUTTON,
                         IDC_FILE_1_REF, IDC_FILE_2_REF, IDC_FILE1}) {
    PostMessageW(focus_of(w), WM_KEYDOWN, VK_TAB, 0);
    EXPECT_TRUE(wait_until([&] { return focus_of(w) == w.control(next); }, patience))
        << "Tab did not reach " << next;
  }
  exit_with_status_0(w);
}

// A click at an event point of a run starts a nested run whose lines stand
// whole among the first run's.
TEST(Window, CompareDuringARunNestsAWholeRun) {
  const LinuxAnswer drop = linux_answer("drop");
  WindowProcess w(window_exe(), L"original.wav dropped.wav", pairs());
  post_click(w.control(IDC_EXECUTE_BUTTON));
  post_click(w.control(IDC_EXECUTE_BUTTON));
  const std::vector<std::wstring> log = log_with(w, 2 * drop.log.size());
  ASSERT_EQ(log.size(), 2 * drop.log.size());
  bool found = false;
  for (std::size_t at = 0; at + drop.log.size() <= log.size() && !found; ++at) {
    std::vector<std::wstring> inner(
        log.begin() + static_cast<std::ptrdiff_t>(at),
        log.begin() + static_cast<std::ptrdiff_t>(at + drop.log.size()));
    std::vector<std::wstring> outer(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(at));
    outer.insert(outer.end(), log.begin() + static_cast<std::ptrdiff_t>(at + drop.log.size()),
                 log.end());
    found = inner == drop.log && outer == drop.log;
  }
  EXPECT_TRUE(found) << "the log is not two whole runs, one inside the other";
  exit_with_status_0(w);
}

TEST(Window, ExitDuringARunEndsOnceTheRunHasReturned) {
  WindowProcess w(window_exe(), L"original.wav damaged.wav", pairs());
  post_click(w.control(IDC_EXECUTE_BUTTON));
  post_click(w.control(IDC_CANCEL_BUTTON));
  EXPECT_EQ(w.exit_code(patience), 0);
}

int number_setting(const char* name, int otherwise) {
  const std::wstring value = setting(name);
  return value.empty() ? otherwise : std::stoi(value);
}

// Compare twice, each run to its summary, then the exit button's command:
// the program ends every time. WAVTWIN_EXIT_REPEATS sets how many times (a
// hang that came in a few starts of twenty needs many to show), and
// WAVTWIN_EXIT_WITHIN_MS how long each end may take.
TEST(Window, EndsEveryTimeAfterTwoRuns) {
  const int repeats = number_setting("WAVTWIN_EXIT_REPEATS", 5);
  const auto within = static_cast<DWORD>(number_setting("WAVTWIN_EXIT_WITHIN_MS", patience));
  const LinuxAnswer drop = linux_answer("drop");
  for (int i = 0; i < repeats; ++i) {
    SCOPED_TRACE("start " + std::to_string(i + 1));
    WindowProcess w(window_exe(), L"original.wav dropped.wav", pairs());
    post_click(w.control(IDC_EXECUTE_BUTTON));
    ASSERT_EQ(log_with(w, drop.log.size()).size(), drop.log.size());
    post_click(w.control(IDC_EXECUTE_BUTTON));
    ASSERT_EQ(log_with(w, 2 * drop.log.size()).size(), 2 * drop.log.size());
    const HWND exit_button = w.control(IDC_CANCEL_BUTTON);
    PostMessageW(w.form(), WM_COMMAND, MAKEWPARAM(IDC_CANCEL_BUTTON, BN_CLICKED),
                 reinterpret_cast<LPARAM>(exit_button));
    const long code = w.exit_code(within);
    ASSERT_EQ(code, 0) << (IsWindow(w.form()) ? "the window is still there"
                                              : "the window is gone, the process is not");
  }
}

// The shared dialog: WAV files, full paths, and each time it opens on the
// file chosen last through either button.
TEST(Window, BrowseChoosesAFileAndStartsFromTheLastChoice) {
  WindowProcess w(window_exe(), L"", pairs());
  post_click(w.control(IDC_FILE_1_REF));
  HWND dialog = wait_for_box(w);
  ASSERT_NE(dialog, nullptr);
  const HWND types = GetDlgItem(dialog, 0x470);  // cmb1: the file types
  ASSERT_NE(types, nullptr);
  EXPECT_EQ(text_of(types), L"WAV ファイル(*.WAV)");
  const std::wstring chosen = pairs() + L"\\dropped.wav";
  HWND name = GetDlgItem(dialog, 0x47C);  // cmb13: the file name
  if (name == nullptr) name = GetDlgItem(dialog, 0x480);
  ASSERT_NE(name, nullptr);
  set_text(name, chosen);
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(wait_until([&] { return !IsWindow(dialog); }, patience));
  EXPECT_EQ(text_of(w.control(IDC_FILE1)), chosen);

  post_click(w.control(IDC_FILE_2_REF));
  dialog = wait_for_box(w);
  ASSERT_NE(dialog, nullptr);
  name = GetDlgItem(dialog, 0x47C);
  if (name == nullptr) name = GetDlgItem(dialog, 0x480);
  ASSERT_NE(name, nullptr);
  EXPECT_NE(text_of(name).find(L"dropped.wav"), std::wstring::npos) << "starts on the last file";
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(wait_until([&] { return !IsWindow(dialog); }, patience));
  EXPECT_EQ(text_of(w.control(IDC_FILE2)), L"") << "cancel changes nothing";
  exit_with_status_0(w);
}

// For the screenshot, a window that a user's keys drive: waits until some
// wavtwin.exe window has the focus in file1 ("focus"), or until its log
// holds the lines of the Linux program's answer on the pair NAME ("log").
int await_window(const std::string& state, const std::string& name) {
  const HWND form = wait_for_window(0, L"TForm1", nullptr, patience);
  if (form == nullptr) return 1;
  const DWORD thread = GetWindowThreadProcessId(form, nullptr);
  if (state == "focus") {
    return wait_until(
               [&] {
                 GUITHREADINFO info{};
                 info.cbSize = sizeof info;
                 return GetForegroundWindow() == form && GetGUIThreadInfo(thread, &info) &&
                        info.hwndFocus == GetDlgItem(form, IDC_FILE1);
               },
               patience)
               ? 0
               : 1;
  }
  const std::size_t count = linux_answer(name).log.size();
  const bool logged = wait_until(
      [&] { return lines_of(text_of(GetDlgItem(form, IDC_LOG_VIEW))).size() >= count; }, patience);
  // Painted, not only held: the screenshot is taken next.
  RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  return logged ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--await") {
    if (pairs().empty()) return 2;
    return await_window(argv[2], argc > 3 ? argv[3] : "");
  }
  if (argc == 3 && std::string(argv[1]) == "--make-pairs") {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    write_window_pairs(wide[2]);
    LocalFree(wide);
    return 0;
  }
  // Coordinates of the window as it really is, not scaled for a program
  // that knows nothing of dpi.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  testing::InitGoogleTest(&argc, argv);
  if (window_exe().empty() || pairs().empty()) {
    std::fprintf(stderr, "window_test: set WAVTWIN_WINDOW_EXE and WAVTWIN_PAIRS\n");
    return 2;
  }
  return RUN_ALL_TESTS();
}
