// A sink that keeps what the refusal that ended a run said: which file it
// names and the reader's words, for tests of how a run fails.
#pragma once

#include <string>

#include "engine/run_events.h"

namespace wavtwin {

struct RefusalSink : RunSink {
  void refused(const RunRefused& e) override {
    which = e.which;
    detail = e.detail;
  }
  int which = 0;  // none refused while 0
  std::string detail;
};

}  // namespace wavtwin
