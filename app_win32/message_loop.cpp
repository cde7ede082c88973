#include "app_win32/message_loop.h"

namespace {

void dispatch(HWND form, MSG& message) {
  if (IsWindow(form) && IsDialogMessageW(form, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

}  // namespace

int run_message_loop(HWND form) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) dispatch(form, message);
  return static_cast<int>(message.wParam);
}

void process_messages(HWND form) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The loop of start-up ends on it once the run has returned.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    dispatch(form, message);
  }
}
