/*
 * Hooks a name box with a subclass procedure, so that a drop puts its first path into the box
 * while other messages go on to the box's usual handling.
 */
#include "app_win32/file_name_drop.h"

#include <commctrl.h>
#include <shellapi.h>

namespace {

LRESULT CALLBACK take_drop(HWND box, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                           DWORD_PTR) {
  if (message == WM_DROPFILES) {
    const HDROP drop = reinterpret_cast<HDROP>(wparam);
    const std::wstring path = first_dropped_path(drop);
    DragFinish(drop);
    if (!path.empty()) SetWindowTextW(box, path.c_str());
    return 0;
  }
  return DefSubclassProc(box, message, wparam, lparam);
}

}  // namespace

void accept_file_name_drops(HWND box) {
  DragAcceptFiles(box, TRUE);
  SetWindowSubclass(box, take_drop, 1, 0);
}

std::wstring first_dropped_path(HDROP drop) {
  if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 0) return {};
  // Without a buffer the call returns the length less the terminating null: 10 characters need
  // room for 11, then shrink back to 10.
  const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
  std::wstring path(length + 1, L'\0');
  path.resize(DragQueryFileW(drop, 0, path.data(), length + 1));
  return path;
}
