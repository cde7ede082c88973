/*
 * Updates the shared facts and the lost-output flag as items finish, redrawing the progress line
 * after each.
 */
#include "cli/recursive/items_under_way.h"

#include <cstdio>

namespace wavtwin {

void redraw(ItemsUnderWay& run) {
  run.facts.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - run.started).count();
  run.progress.show(folder_progress_text(run.facts));
}

void note_output(ItemsUnderWay& run) {
  if (run.out.failed()) run.output_lost = true;
}

void item_written(ItemsUnderWay& run, bool counted, std::uint64_t bytes) {
  // Flushed before the check, since a buffered write reports its failure only once it is flushed.
  // The bytes count even for an item that `counted` leaves out.
  run.out.flush();
  note_output(run);
  run.facts.done += counted ? 1 : 0;
  run.facts.bytes_done += bytes;
  redraw(run);
}

bool output_ended(ItemsUnderWay& run) {
  run.out.flush();
  if (!run.out.failed()) return true;
  tell_write_error(run.out.error());
  return false;
}

int threads_failed(const std::string& why) {
  std::fprintf(stderr, "wavtwin-cli: %s\n", why.c_str());
  return exit_trouble;
}

}  // namespace wavtwin
