#include "cli/recursive/folder_mode.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <thread>

#include "cli/exit_status.h"
#include "cli/output.h"
#include "cli/progress_writer.h"
#include "cli/recursive/folder_html.h"
#include "cli/recursive/folder_items.h"
#include "cli/recursive/folder_json.h"
#include "cli/recursive/folder_lines.h"
#include "cli/recursive/folder_progress_text.h"
#include "cli/recursive/in_order.h"
#include "cli/recursive/pair_run.h"
#include "cli/report_file.h"
#include "platform/interrupt.h"
#include "report/json_report.h"

namespace wavtwin {

namespace {

unsigned default_jobs() { return std::max(1u, std::thread::hardware_concurrency()); }

PairRun compare_item(const CommandLine& cl, const FolderItem& item, std::size_t index,
                     const std::atomic<bool>& output_lost) {
  if (item.kind != FolderItem::Kind::pair) return {};
  PairRunWants wants;
  wants.keep_going = [&output_lost] { return !output_lost.load(); };
  wants.any_format = cl.any_format;
  // The pairs compared at once share the cores: a file decoded on threads
  // of its own as well would only crowd them.
  wants.cores = std::max(1u, default_jobs() / cl.jobs.value_or(default_jobs()));
  wants.log = cl.verbose && !cl.json;
  wants.json = cl.json;
  wants.html = cl.html_report.has_value();
  wants.html_id_prefix = folder_html_id(index);
  try {
    const std::string& path2 = item.path2.empty() ? item.path : item.path2;
    PairRun run = run_pair(in_folder(cl.file1, item.path), in_folder(cl.file2, path2), wants);
    // Only differing pairs keep what is worth reading at length.
    if (run.verdict != Verdict::differ) {
      run.log.clear();
      run.html.clear();
    }
    return run;
  } catch (const std::exception& e) {
    PairRun run;
    run.box_text = std::string("the comparison failed: ") + e.what();
    if (wants.json) run.json = json_error(run.box_text);
    return run;
  }
}

}  // namespace

int run_folders(const CommandLine& cl) {
  std::FILE* html_page = nullptr;
  if (cl.html_report) {
    html_page = open_report_file(cl);
    if (html_page == nullptr) return exit_trouble;
  }
  catch_interrupt();

  WalkRules rules;
  PairingRules pairing;
  if (cl.any_format) {
    rules.suffixes = any_format_suffixes();
    pairing.extensions = rules.suffixes;
  }
  const std::vector<FolderItem> items =
      folder_items(walk_tree(cl.file1, rules), walk_tree(cl.file2, rules), pairing);
  std::uint64_t bytes_total = 0;
  std::int64_t pairs_total = 0;
  for (const FolderItem& item : items) {
    bytes_total += item.bytes;
    pairs_total += item.kind == FolderItem::Kind::pair ? 1 : 0;
  }

  ProgressWriter progress(stderr, cl.progress, Redraw::clear_after);
  ProgressFacts facts{0, pairs_total, 0, bytes_total, 0};
  const auto started = std::chrono::steady_clock::now();
  const auto redraw = [&] {
    facts.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    progress.show(folder_progress_text(facts));
  };

  // Once standard output cannot be written (`| head`), nothing more can be
  // printed: no pair is started, and the pairs under way are stopped and
  // thrown away.
  Output out(stdout, OnWriteFailure::keep_error);
  std::atomic<bool> output_lost = false;
  const auto check_output = [&] {
    if (out.failed()) output_lost = true;
  };

  std::optional<FolderHtml> html;
  if (html_page != nullptr) html.emplace(html_page, cl.file1, cl.file2);
  if (cl.json) out.put(folder_json_opening(cl.file1, cl.file2));
  check_output();

  FolderTotals totals;
  totals.checksums = cl.any_format;
  InOrderWork work;
  work.count = items.size();
  work.jobs = cl.jobs.value_or(default_jobs());
  work.ahead = 4 * static_cast<std::size_t>(work.jobs) + 16;
  work.work = [&](std::size_t i) { return compare_item(cl, items[i], i, output_lost); };
  work.stop = [&] { return interrupt_requested() || output_lost.load(); };
  work.tick = redraw;
  work.deliver = [&](std::size_t i, PairRun&& run) {
    if (output_lost) return;
    const FolderItem& item = items[i];
    const PairRun* pair = item.kind == FolderItem::Kind::pair ? &run : nullptr;
    count_item(totals, item, pair);
    progress.erase();
    if (cl.json) {
      out.put(folder_json_entry(item, pair, i == 0));
    } else {
      out.put_line(item_line(item, pair));
      if (pair != nullptr && !run.log.empty()) out.put(indented_log(run.log));
    }
    out.flush();
    check_output();
    if (html) html->add(i, item, pair);
    facts.done += pair != nullptr ? 1 : 0;
    facts.bytes_done += item.bytes;
    redraw();
  };
  const Result<std::size_t> ran = run_in_order(work);
  progress.erase();
  if (!ran) {
    html.reset();
    if (html_page != nullptr) std::fclose(html_page);
    std::fprintf(stderr, "wavtwin-cli: %s\n", ran.why().c_str());
    return exit_trouble;
  }
  const std::size_t delivered = *ran;
  const bool interrupted = delivered < items.size();

  // Once the output has failed these are dropped, as every write since.
  const int status = interrupted ? exit_trouble : folder_exit_status(totals);
  if (cl.json) {
    out.put_line(folder_json_closing(totals, interrupted, status));
  } else {
    if (interrupted) {
      out.put_line(interrupted_line(static_cast<std::int64_t>(delivered),
                                    static_cast<std::int64_t>(items.size())));
    }
    out.put_line(totals_line(totals));
  }
  out.flush();
  if (out.failed()) {
    // The page is left as it stands: its head alone, as the counts that
    // open it are never known.
    html.reset();
    if (html_page != nullptr) std::fclose(html_page);
    tell_write_error(out.error());
    return exit_trouble;
  }

  if (html) {
    const bool written = html->finish(totals, interrupted);
    html.reset();
    if (!close_report_file(html_page, *cl.html_report, written)) return exit_trouble;
  }
  return status;
}

}  // namespace wavtwin
