/*
 * Compares two folders pair by pair: both trees are walked and merged into one list, run_in_order
 * calls compare_item for the work and deliver_pair for each result, and end_run writes the closing
 * lines and settles the exit status. Comparing only fills a PairRun; counting, printing and adding
 * to the page all happen on delivery, so the totals, the output and the page cover the same items.
 * The atomic `output_lost` links the two halves: once it is set, comparisons are told to give up
 * and deliveries are dropped.
 */
#include "cli/recursive/folder_mode.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <utility>

#include "cli/exit_status.h"
#include "cli/recursive/folder_html.h"
#include "cli/recursive/folder_items.h"
#include "cli/recursive/folder_json.h"
#include "cli/recursive/folder_lines.h"
#include "cli/recursive/in_order.h"
#include "cli/recursive/items_under_way.h"
#include "cli/recursive/pair_run.h"
#include "cli/report_file.h"
#include "engine/machine_cores.h"
#include "platform/interrupt.h"
#include "report/json_report.h"

namespace wavtwin {

namespace {

PairRun compare_item(const CommandLine& cl, const FolderItem& item, std::size_t index,
                     const std::atomic<bool>& output_lost) {
  // Items that are no pair still pass through as empty results, so that each is delivered at its
  // own place in the list.
  if (item.kind != FolderItem::Kind::pair) return {};
  PairRunWants wants;
  wants.keep_going = [&output_lost] { return !output_lost.load(); };
  wants.any_format = cl.any_format;
  // The pairs compared at once share the cores: a file decoded on threads
  // of its own as well would only crowd them.
  wants.cores = cores_each(cl.jobs.value_or(machine_cores()));
  // Log lines between the entries would break the JSON document.
  wants.log = cl.verbose && !cl.json;
  wants.json = cl.json;
  wants.html = cl.html_report.has_value();
  // FolderHtml::add derives the section's id from the same index, so the ids inside the pair's
  // report share its prefix.
  wants.html_id_prefix = folder_html_id(index);
  try {
    // An empty `path2` means that both trees hold the file under the same path.
    const std::string& path2 = item.path2.empty() ? item.path : item.path2;
    PairRun run = run_pair(in_folder(cl.file1, item.path), in_folder(cl.file2, path2), wants);
    // Only differing pairs keep what is worth reading at length.
    if (run.verdict != Verdict::differ) {
      // The JSON stays, since folder_json_entry nests the report of a pair whatever its verdict.
      run.log.clear();
      run.html.clear();
    }
    return run;
  } catch (const std::exception& e) {
    // An exception ends as this item's result, so one failed pair does not stop the others, and
    // its message becomes the text of the report.
    PairRun run;
    run.box_text = std::string("the comparison failed: ") + e.what();
    if (wants.json) run.json = json_error(run.box_text);
    return run;
  }
}

// The items of both trees, paired by path (and with -a by the path
// without its extension).
std::vector<FolderItem> items_of(const CommandLine& cl) {
  WalkRules rules;
  PairingRules pairing;
  if (cl.any_format) {
    rules.suffixes = any_format_suffixes();
    // The walk and the pairing use one list of suffixes. Without any_format `extensions` stays
    // empty, and folder_items then pairs by exact path alone.
    pairing.extensions = rules.suffixes;
  }
  return folder_items(walk_tree(cl.file1, rules), walk_tree(cl.file2, rules), pairing);
}

bool is_pair(const FolderItem& item) { return item.kind == FolderItem::Kind::pair; }

using FolderRun = ModeRun<FolderItem, FolderHtml, FolderTotals>;

void deliver_pair(FolderRun& run, std::size_t i, PairRun&& result) {
  ItemsUnderWay& u = run.under_way;
  if (u.output_lost) return;
  const FolderItem& item = run.items[i];
  // The empty result of an item that is no pair is not passed on: the helpers expect null for
  // those kinds.
  const PairRun* pair = is_pair(item) ? &result : nullptr;
  count_item(run.totals, item, pair);
  u.progress.erase();
  if (run.cl.json) {
    // Index 0 stands for the first entry, which relies on deliveries coming in list order.
    u.out.put(folder_json_entry(item, pair, i == 0));
  } else {
    u.out.put_line(item_line(item, pair));
    if (pair != nullptr && !result.log.empty()) u.out.put(indented_log(result.log));
  }
  if (run.html) run.html->add(i, item, pair);
  item_written(u, pair != nullptr, item.bytes);
}

// The closing lines and the page, once `ran` tells how many items are in;
// the exit status.
int end_run(FolderRun& run, const Result<std::size_t>& ran) {
  ItemsUnderWay& u = run.under_way;
  u.progress.erase();
  if (!ran) return threads_failed(ran.why());
  const std::size_t delivered = *ran;
  // Fewer deliveries than items means that the run stopped early. With 40 of 100 in, the status is
  // exit_trouble even if all 40 agree.
  const bool interrupted = delivered < run.items.size();
  // Once the output has failed these are dropped, as every write since.
  const int status = interrupted ? exit_trouble : folder_exit_status(run.totals);
  // The JSON closing carries the status, so it has to be known before this is written; mode_status
  // takes it from there for the value returned.
  if (run.cl.json) {
    u.out.put_line(folder_json_closing(run.totals, interrupted, status));
  } else {
    if (interrupted) {
      u.out.put_line(interrupted_line(static_cast<std::int64_t>(delivered),
                                      static_cast<std::int64_t>(run.items.size())));
    }
    u.out.put_line(totals_line(run.totals));
  }
  return mode_status(run, interrupted, status);
}

}  // namespace

int run_folders(const CommandLine& cl) {
  std::optional<ReportFile> page;
  if (cl.html_report) {
    // The report file is opened before the trees are walked, so a failure here ends the run before
    // any comparison is made.
    page = open_report_file(cl);
    if (!page) return exit_trouble;
  }
  catch_interrupt();

  // Constant from here on, so several jobs can read items by index without a lock.
  const std::vector<FolderItem> items = items_of(cl);
  ItemsUnderWay under_way(cl.progress, facts_before(items, is_pair));
  FolderRun run{cl, items, under_way, std::nullopt, {}};
  if (page) run.html.emplace(std::move(*page), cl.file1, cl.file2);
  if (cl.json) under_way.out.put(folder_json_opening(cl.file1, cl.file2));
  note_output(under_way);
  run.totals.checksums = cl.any_format;

  InOrderWork work;
  work.count = items.size();
  work.jobs = cl.jobs.value_or(machine_cores());
  // The cast comes first so that the product is formed in size_t; 8 jobs give 4 * 8 + 16 = 48.
  work.ahead = 4 * static_cast<std::size_t>(work.jobs) + 16;
  work.work = [&](std::size_t i) { return compare_item(cl, items[i], i, under_way.output_lost); };
  // Either cause leaves items undelivered, which end_run then treats as an interrupted run.
  work.stop = [&] { return interrupt_requested() || under_way.output_lost.load(); };
  work.tick = [&] { redraw(under_way); };
  // These functions hold references to locals of run_folders, so run_in_order must be done with
  // them before it returns.
  work.deliver = [&](std::size_t i, PairRun&& result) { deliver_pair(run, i, std::move(result)); };
  return end_run(run, run_in_order(work));
}

}  // namespace wavtwin
