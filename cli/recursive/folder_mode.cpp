#include "cli/recursive/folder_mode.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <thread>

#include "cli/exit_status.h"
#include "cli/recursive/folder_html.h"
#include "cli/recursive/folder_items.h"
#include "cli/recursive/folder_json.h"
#include "cli/recursive/folder_lines.h"
#include "cli/recursive/in_order.h"
#include "cli/recursive/interrupt_flag.h"
#include "cli/recursive/pair_run.h"
#include "cli/recursive/progress_text.h"
#include "cli/recursive/terminal_progress.h"
#include "cli/terminal_window.h"
#include "report/json_report.h"

namespace wavtwin {

namespace {

// The name of a file under a root as given: "DIR/" and "DIR" both give
// "DIR/x.wav", as a shell's completion would.
std::string in_folder(const std::string& root, const std::string& path) {
  if (root.empty()) return path;
  return root.back() == '/' ? root + path : root + "/" + path;
}

// Text without a line end added, ended as terminal_window's writes end: a
// reader that went away ends the program quietly, other failures with a
// message.
void put_text(std::FILE* stream, const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stream) == text.size()) return;
  if (errno != EPIPE) std::fprintf(stderr, "wavtwin-cli: write error: %s\n", std::strerror(errno));
  std::_Exit(exit_trouble);
}

unsigned default_jobs() { return std::max(1u, std::thread::hardware_concurrency()); }

PairRun compare_item(const CommandLine& cl, const FolderItem& item, std::size_t index) {
  if (item.kind != FolderItem::Kind::pair) return {};
  PairRunWants wants;
  wants.any_format = cl.any_format;
  wants.log = cl.verbose && !cl.json;
  wants.json = cl.json;
  wants.html = cl.html_report.has_value();
  wants.html_id_prefix = folder_html_id(index);
  try {
    PairRun run = run_pair(in_folder(cl.file1, item.path), in_folder(cl.file2, item.path), wants);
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
    html_page = std::fopen(cl.html_report->c_str(), "wb");
    if (html_page == nullptr) {
      const std::string why = "cannot write '" + *cl.html_report + "': " + std::strerror(errno);
      std::fprintf(stderr, "wavtwin-cli: %s\n", why.c_str());
      if (cl.json) write_line(stdout, json_error(why));
      return exit_trouble;
    }
  }
  catch_interrupt();

  WalkRules rules;
  if (cl.any_format) rules.suffixes = any_format_suffixes();
  const std::vector<FolderItem> items =
      folder_items(walk_tree(cl.file1, rules), walk_tree(cl.file2, rules));
  std::uint64_t bytes_total = 0;
  std::int64_t pairs_total = 0;
  for (const FolderItem& item : items) {
    bytes_total += item.bytes;
    pairs_total += item.kind == FolderItem::Kind::pair ? 1 : 0;
  }

  TerminalProgress progress = terminal_progress(stderr, cl.progress);
  ProgressFacts facts{0, pairs_total, 0, bytes_total, 0};
  const auto started = std::chrono::steady_clock::now();
  const auto redraw = [&] {
    facts.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    show_progress(progress, progress_text(facts));
  };

  std::optional<FolderHtml> html;
  if (html_page != nullptr) html.emplace(html_page, cl.file1, cl.file2);
  if (cl.json) put_text(stdout, folder_json_opening(cl.file1, cl.file2));

  FolderTotals totals;
  InOrderWork work;
  work.count = items.size();
  work.jobs = cl.jobs.value_or(default_jobs());
  work.ahead = 4 * static_cast<std::size_t>(work.jobs) + 16;
  work.work = [&](std::size_t i) { return compare_item(cl, items[i], i); };
  work.stop = [] { return interrupt_requested(); };
  work.tick = redraw;
  work.deliver = [&](std::size_t i, PairRun&& run) {
    const FolderItem& item = items[i];
    const PairRun* pair = item.kind == FolderItem::Kind::pair ? &run : nullptr;
    count_item(totals, item, pair);
    erase_progress(progress);
    if (cl.json) {
      put_text(stdout, folder_json_entry(item, pair, i == 0));
    } else {
      put_line(stdout, item_line(item, pair));
      if (pair != nullptr && !run.log.empty()) put_text(stdout, indented_log(run.log));
    }
    flush_stream(stdout);
    if (html) html->add(i, item, pair);
    facts.done += pair != nullptr ? 1 : 0;
    facts.bytes_done += item.bytes;
    redraw();
  };
  const std::size_t delivered = run_in_order(work);
  const bool interrupted = delivered < items.size();
  erase_progress(progress);

  const int status = interrupted ? exit_trouble : folder_exit_status(totals);
  if (cl.json) {
    put_line(stdout, folder_json_closing(totals, interrupted, status));
  } else {
    if (interrupted) {
      put_line(stdout, interrupted_line(static_cast<std::int64_t>(delivered),
                                        static_cast<std::int64_t>(items.size())));
    }
    put_line(stdout, totals_line(totals));
  }
  flush_stream(stdout);

  if (html) {
    const bool written = html->finish(totals, interrupted);
    html.reset();
    if (std::fclose(html_page) != 0 || !written) {
      std::fprintf(stderr, "wavtwin-cli: cannot write '%s'\n", cl.html_report->c_str());
      return exit_trouble;
    }
  }
  return status;
}

}  // namespace wavtwin
