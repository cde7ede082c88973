#include "window/run_controller.h"

#include <utility>

namespace wavtwin {

namespace {

// Counts a run for as long as it is under way, however it leaves.
class RunUnderWay {
 public:
  explicit RunUnderWay(int& runs) : runs_(runs) { ++runs_; }
  ~RunUnderWay() { --runs_; }
  RunUnderWay(const RunUnderWay&) = delete;
  RunUnderWay& operator=(const RunUnderWay&) = delete;

 private:
  int& runs_;
};

}  // namespace

bool RunController::compare(const std::function<void()>& run) {
  const bool outermost = runs_under_way_ == 0;
  // With no run under way a close is answered at once, so one still
  // pending here was asked for during a run that threw.
  if (outermost) close_pending_ = false;
  {
    const RunUnderWay counted(runs_under_way_);
    run();
  }
  return outermost && std::exchange(close_pending_, false);
}

bool RunController::close_asked() {
  if (runs_under_way_ == 0) return true;
  close_pending_ = true;
  return false;
}

}  // namespace wavtwin
