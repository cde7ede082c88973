// What a mode that goes through its items on several threads, results in
// order (folder mode's pairs, --verify's files), keeps on the calling
// thread: the progress line and its facts, and standard output, which once
// it cannot be written (`| head`) stops every item: none more is started,
// and those under way are stopped and thrown away.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "cli/output.h"
#include "cli/progress_writer.h"
#include "cli/recursive/folder_progress_text.h"

namespace wavtwin {

struct ItemsUnderWay {
  ItemsUnderWay(bool progress_wanted, ProgressFacts progress_facts)
      : progress(stderr, progress_wanted, Redraw::clear_after), facts(progress_facts) {}

  ProgressWriter progress;
  ProgressFacts facts;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  Output out{stdout, OnWriteFailure::keep_error};
  std::atomic<bool> output_lost = false;
};

// What a mode keeps while its items come in, in order: its page and its
// totals besides the above.
template <typename Item, typename Page, typename Totals>
struct ModeRun {
  const CommandLine& cl;
  const std::vector<Item>& items;
  ItemsUnderWay& under_way;
  std::optional<Page> html;
  Totals totals;
};

// The facts before the first item: the bytes of every item, and the items
// that `counted` takes.
template <typename Item, typename Counted>
ProgressFacts facts_before(const std::vector<Item>& items, Counted counted) {
  ProgressFacts facts;
  for (const Item& item : items) {
    facts.bytes_total += item.bytes;
    facts.total += counted(item) ? 1 : 0;
  }
  return facts;
}

// The progress line drawn anew, with the time since the start.
void redraw(ItemsUnderWay& run);

// Whether standard output has failed, noted for the threads.
void note_output(ItemsUnderWay& run);

// After an item's lines: standard output flushed and noted, and the item
// (`counted` in the facts' total, or not) in the progress line.
void item_written(ItemsUnderWay& run, bool counted, std::uint64_t bytes);

// The end of standard output: flushed; false once a failed write has been
// told, as every write since it was dropped.
bool output_ended(ItemsUnderWay& run);

// A run whose threads could not all start: its reason on standard error,
// and exit_trouble. The page, if any, is left as it stands.
int threads_failed(const std::string& why);

// The end of standard output, then of the page: `status`, or exit_trouble
// once a failed write has been told. A page whose counts are never known,
// as standard output failed, is left as it stands: its head alone.
template <typename Item, typename Page, typename Totals>
int mode_status(ModeRun<Item, Page, Totals>& run, bool interrupted, int status) {
  if (!output_ended(run.under_way)) return exit_trouble;
  if (run.html && !run.html->finish(run.totals, interrupted)) return exit_trouble;
  return status;
}

}  // namespace wavtwin
