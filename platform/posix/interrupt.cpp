/*
 * The SIGINT handler sets a flag for the run to poll and restores the default action for the next
 * signal.
 */
#include "platform/interrupt.h"

#include <csignal>

namespace wavtwin {

namespace {

volatile std::sig_atomic_t requested = 0;

extern "C" void on_interrupt(int) {
  requested = 1;
  std::signal(SIGINT, SIG_DFL);
}

}  // namespace

void catch_interrupt() {
  struct sigaction action {};
  // Without SA_RESTART, a blocked read can return EINTR.
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

bool interrupt_requested() { return requested != 0; }

}  // namespace wavtwin
