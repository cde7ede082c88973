#include "app_win32/Unit1.h"

#include <commctrl.h>
#include <richedit.h>
#include <shellapi.h>

#include <climits>
#include <stdexcept>

#include "app_win32/exception_box.h"
#include "app_win32/file_name_drop.h"
#include "app_win32/form_ids.h"
#include "app_win32/win32_window_ops.h"
#include "log/log_printer.h"
#include "platform/win32/utf16.h"

using namespace wavtwin;

TForm1* Form1 = nullptr;

namespace {

const wchar_t form_class[] = L"TForm1";

// The log's own face: fixed pitch, so that the summary's numbers end in one
// column; the form's face is the resource's.
const TemplateFont log_face{L"ＭＳ ゴシック", 9, FW_NORMAL, false, SHIFTJIS_CHARSET};

// Where a face is missing, the system's font mapper takes a Japanese face of
// the same pitch for the character set.
HFONT create_font(const TemplateFont& face, UINT dpi, bool fixed_pitch) {
  return CreateFontW(-MulDiv(face.points, static_cast<int>(dpi), 72), 0, 0, 0, face.weight,
                     face.italic, FALSE, FALSE, static_cast<DWORD>(face.charset),
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     (fixed_pitch ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS),
                     face.face.c_str());
}

int scaled(LONG pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), 96); }

std::string text_of(HWND box) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
  return utf8_from_utf16(text);
}

// The log takes every key but Tab, as a memo that does not want tabs:
// Tab and Shift-Tab move on to the next control instead of being swallowed
// by a box that cannot take them.
LRESULT CALLBACK log_keys(HWND log, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                          DWORD_PTR) {
  LRESULT result = DefSubclassProc(log, message, wparam, lparam);
  if (message == WM_GETDLGCODE && wparam == VK_TAB) {
    result &= ~static_cast<LRESULT>(DLGC_WANTTAB | DLGC_WANTALLKEYS);
  }
  return result;
}

void register_form_class(HINSTANCE module) {
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = DefWindowProcW;
  type.hInstance = module;
  type.hIcon = LoadIconW(module, L"MAINICON");
  type.hIconSm =
      static_cast<HICON>(LoadImageW(module, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                    GetSystemMetrics(SM_CYSMICON), 0));
  type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  type.lpszClassName = form_class;
  if (!GetClassInfoExW(module, form_class, &type) && RegisterClassExW(&type) == 0)
    throw std::runtime_error("the window class cannot be registered");
}

}  // namespace

TForm1::TForm1(HINSTANCE module) : form_(load_dialog_template(module, L"TFORM1")) {
  register_form_class(module);
  // The dialog-only style bits have no meaning for an ordinary window.
  const DWORD style = form_.style & ~static_cast<DWORD>(0xFFFF);
  window_ = CreateWindowExW(form_.ex_style, form_class, form_.caption.c_str(), style, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, module,
                            nullptr);
  if (window_ == nullptr) throw std::runtime_error("the window cannot be made");
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&window_procedure));

  // The controls in the order of the resource, which is the tab order.
  for (const TemplateItem& item : form_.items) {
    const HWND control = CreateWindowExW(
        item.ex_style, item.class_name.c_str(), item.text.c_str(), item.style | WS_CHILD, 0, 0, 0,
        0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), module, nullptr);
    if (control == nullptr) throw std::runtime_error("a control of the window cannot be made");
    placed_.push_back({control, item.rect});
  }
  Label1 = GetDlgItem(window_, IDC_LABEL1);
  Label2 = GetDlgItem(window_, IDC_LABEL2);
  file1 = GetDlgItem(window_, IDC_FILE1);
  file2 = GetDlgItem(window_, IDC_FILE2);
  log_view = GetDlgItem(window_, IDC_LOG_VIEW);
  execute_button = GetDlgItem(window_, IDC_EXECUTE_BUTTON);
  cancel_button = GetDlgItem(window_, IDC_CANCEL_BUTTON);
  file_1_ref = GetDlgItem(window_, IDC_FILE_1_REF);
  file_2_ref = GetDlgItem(window_, IDC_FILE_2_REF);

  // The log wraps at the window's width and takes as many lines as the runs
  // write: the control's own default would stop at 32767 characters.
  SendMessageW(log_view, EM_SETTARGETDEVICE, 0, 0);
  SendMessageW(log_view, EM_EXLIMITTEXT, 0, INT_MAX - 1);
  SetWindowSubclass(log_view, log_keys, 1, 0);
  accept_file_name_drops(file1);
  accept_file_name_drops(file2);

  lay_out(GetDpiForWindow(window_));
  FormCreate();
}

TForm1::~TForm1() {
  if (IsWindow(window_)) DestroyWindow(window_);
  if (form_font_ != nullptr) DeleteObject(form_font_);
  if (log_font_ != nullptr) DeleteObject(log_font_);
}

void TForm1::lay_out(UINT dpi) {
  const HFONT old_form_font = form_font_;
  const HFONT old_log_font = log_font_;
  form_font_ = create_font(form_.font, dpi, false);
  log_font_ = create_font(log_face, dpi, true);
  for (const Placed& p : placed_) {
    const RECT& r = p.at_96_dpi;
    SetWindowPos(p.control, nullptr, scaled(r.left, dpi), scaled(r.top, dpi),
                 scaled(r.right - r.left, dpi), scaled(r.bottom - r.top, dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(p.control, WM_SETFONT,
                 reinterpret_cast<WPARAM>(p.control == log_view ? log_font_ : form_font_), TRUE);
  }
  if (old_form_font != nullptr) DeleteObject(old_form_font);
  if (old_log_font != nullptr) DeleteObject(old_log_font);
}

void TForm1::show() {
  // The client area is the form's, scaled; the frame is the system's.
  const UINT dpi = GetDpiForWindow(window_);
  RECT frame{0, 0, scaled(form_.rect.right - form_.rect.left, dpi),
             scaled(form_.rect.bottom - form_.rect.top, dpi)};
  AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)), dpi);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  SetWindowPos(window_, nullptr, work.left + (work.right - work.left - width) / 2,
               work.top + (work.bottom - work.top - height) / 2, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  SetFocus(file1);
}

void TForm1::FormCreate() {
  reporting_exceptions([this] {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (args == nullptr) return;
    if (count > 1) SetWindowTextW(file1, args[1]);
    if (count > 2) SetWindowTextW(file2, args[2]);
    LocalFree(args);
  });
}

void TForm1::file_1_refClick() {
  reporting_exceptions([this] {
    if (OpenDialog.execute(window_)) SetWindowTextW(file1, OpenDialog.file_name().c_str());
  });
}

void TForm1::file_2_refClick() {
  reporting_exceptions([this] {
    if (OpenDialog.execute(window_)) SetWindowTextW(file2, OpenDialog.file_name().c_str());
  });
}

void TForm1::cancel_buttonClick() {
  reporting_exceptions([this] { close(); });
}

void TForm1::execute_buttonClick() {
  const bool close_now = runs_.compare([this] {
    reporting_exceptions([this] {
      Win32WindowOps window(log_view, window_);
      run_logged(text_of(file1), text_of(file2), window);
    });
  });
  if (close_now) close();
}

void TForm1::close() {
  if (runs_.close_asked() && IsWindow(window_)) DestroyWindow(window_);
}

void TForm1::command(int id) {
  switch (id) {
    case IDC_EXECUTE_BUTTON: execute_buttonClick(); break;
    case IDC_CANCEL_BUTTON: cancel_buttonClick(); break;
    case IDC_FILE_1_REF: file_1_refClick(); break;
    case IDC_FILE_2_REF: file_2_refClick(); break;
    default: break;
  }
}

LRESULT CALLBACK TForm1::window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  return form->handle(message, wparam, lparam);
}

LRESULT TForm1::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      // Buttons clicked, and Enter (IDOK) and Esc (IDCANCEL) from the
      // dialog manager; the boxes' own notifications are not for the form.
      if (HIWORD(wparam) == BN_CLICKED || lparam == 0) command(LOWORD(wparam));
      return 0;
    case DM_GETDEFID: return MAKELRESULT(IDC_EXECUTE_BUTTON, DC_HASDEFID);
    case WM_ACTIVATE:
      // An ordinary window does not keep its focus over a switch to another
      // program as a dialog does.
      if (LOWORD(wparam) == WA_INACTIVE) {
        last_focus_ = GetFocus();
      } else {
        SetFocus(last_focus_ != nullptr && IsChild(window_, last_focus_) ? last_focus_ : file1);
      }
      return 0;
    case WM_DPICHANGED: {
      lay_out(HIWORD(wparam));
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_CLOSE: close(); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window_, message, wparam, lparam);
  }
}
