// What the compare and exit buttons mean while comparison runs may be under
// way, for every window alike. A run lets the window handle its events at
// fixed points, so compare may be pressed during a run (a whole nested run,
// finished before the interrupted one goes on) and so may exit: the window
// then stays until the outermost run has returned, since a run holds its
// files and still writes to the log. The form keeps only its controls and
// asks this what to do.
#pragma once

#include <functional>

namespace wavtwin {

class RunController {
 public:
  // Performs `run`, one comparison run, counted as under way until it has
  // returned or thrown. True when the form is to close now: a close was
  // asked for while it was under way, and it was the outermost run.
  // Forms pass a run that reports its own exceptions; one that escapes
  // drops a close asked for during the run, and the user asks again.
  [[nodiscard]] bool compare(const std::function<void()>& run);

  // A request to close the form (the exit button, Esc, the close box): true
  // when it may close now. During a run it is remembered instead, and the
  // outermost run's `compare` answers it.
  [[nodiscard]] bool close_asked();

  bool run_under_way() const { return runs_under_way_ > 0; }

 private:
  int runs_under_way_ = 0;  // nested ones included
  bool close_pending_ = false;
};

}  // namespace wavtwin
