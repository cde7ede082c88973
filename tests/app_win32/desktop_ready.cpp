// desktop_ready.exe: exits 0 when a window can be made. Under wine the
// desktop belongs to a process of its own (explorer.exe), started with the
// first window of an X session; a program waits ten seconds for it, and one
// that found it not ready by then makes no window for the rest of its life
// (CreateWindowExW gives null). A loaded machine takes longer than that, so
// the window suites run this until it succeeds before their own programs.

#include <windows.h>

int main() {
  const HWND probe = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
  if (probe == nullptr) return 1;
  DestroyWindow(probe);
  return 0;
}
