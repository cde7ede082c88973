#include "platform/interrupt.h"

#include <windows.h>

#include <atomic>

namespace wavtwin {

namespace {

std::atomic<bool> requested{false};

// Runs on a thread of its own that the console starts. Once the first
// Ctrl-C is taken, the next goes on to the default handler, which ends the
// program.
BOOL WINAPI on_control(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  return requested.exchange(true) ? FALSE : TRUE;
}

}  // namespace

void catch_interrupt() { SetConsoleCtrlHandler(on_control, TRUE); }

bool interrupt_requested() { return requested.load(); }

}  // namespace wavtwin
