/*
 * Runs --verify and --fingerprint from the command line to the exit status. run_verify first gets
 * what can fail early, the list and the report page, then builds the items and hands run_in_order
 * the callbacks that check a file and deliver its result. deliver_check counts and writes each
 * result by its index, and end_run closes the output. The callbacks share the items, the totals
 * and the ItemsUnderWay, all of them locals of run_verify that must outlive the run.
 */
#include "cli/verify/verify_mode.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "cli/exit_status.h"
#include "cli/output.h"
#include "cli/recursive/folder_lines.h"
#include "cli/recursive/in_order.h"
#include "cli/recursive/items_under_way.h"
#include "cli/recursive/shown_name.h"
#include "cli/report_file.h"
#include "cli/verify/ffp_list.h"
#include "cli/verify/file_check.h"
#include "cli/verify/verify_html.h"
#include "cli/verify/verify_items.h"
#include "cli/verify/verify_json.h"
#include "cli/verify/verify_lines.h"
#include "engine/machine_cores.h"
#include "platform/file.h"
#include "platform/interrupt.h"

namespace wavtwin {

namespace {

Result<std::string> whole_text(const std::string& name) {
  Result<PlatformFile> file = open_for_reading(name);
  if (!file) return file.failure();
  std::string text;
  unsigned char buffer[65536];
  for (;;) {
    const std::int64_t n = read_on(*file, buffer, sizeof buffer);
    // A read error drops the text gathered so far, so a list is never parsed from its first part
    // alone.
    if (n < 0) return Failure{last_error_text()};
    if (n == 0) return text;
    text.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
  }
}

// Standard error is written or the program ends.
void tell(const std::string& text) {
  Output(stderr, OnWriteFailure::end_program).write_line("wavtwin-cli: " + text);
}

// What --fingerprint says of one file: its line on standard output when
// its samples decoded whole, and on standard error what stands in the way
// or what its stored MD5 says against it.
void fingerprint_of(const VerifyItem& item, const FileCheck& check, Output& out) {
  const std::string shown = shown_name(item.path);
  if (item.kind != VerifyItem::Kind::file) {
    if (!item.why.empty()) tell(shown + ": " + shown_name(item.why));
    return;
  }
  if (check.word == CheckWord::unreadable) {
    tell(shown + ": " + shown_name(check.problems.empty() ? "" : check.problems.front()));
    return;
  }
  // An MD5 alone is not enough: if the samples did not decode whole, it would stand for only a
  // part of the audio.
  if (!check.samples_whole || !check.audio_md5) {
    tell(shown + ": no fingerprint: " + verify_details(item, check));
    return;
  }
  // The list holds one entry a line, so such a name would split its entry in two.
  if (item.relative.find_first_of("\r\n") != std::string::npos) {
    tell(shown + ": no fingerprint: a name with a line break cannot stand in a list");
    return;
  }
  out.put(ffp_line(item.relative, *check.audio_md5));
  // The line above carries the MD5 of the decoded samples in any case; a stored one that disagrees
  // is only reported.
  if (check.stored_md5 && *check.stored_md5 != *check.audio_md5) {
    tell(shown + ": its STREAMINFO MD5 " + md5_hex(*check.stored_md5) +
         " differs from its samples' " + md5_hex(*check.audio_md5));
  }
}

// The fingerprint list of --against, read; false once what stands in its
// way has been told.
bool read_list(const CommandLine& cl, FfpList& list) {
  if (!cl.against) return true;
  const Result<std::string> text = whole_text(*cl.against);
  if (!text) {
    tell("cannot read '" + shown_name(*cl.against) + "': " + text.why());
    return false;
  }
  list = parse_ffp(*text, *cl.against);
  // Faulty lines do not stop the run: the entries that could be read are used, and run_verify
  // counts the errors into the totals, which makes the exit status exit_trouble.
  for (const std::string& error : list.errors) tell(shown_name(error));
  return true;
}

bool is_file(const VerifyItem& item) { return item.kind == VerifyItem::Kind::file; }

using VerifyRun = ModeRun<VerifyItem, VerifyHtml, VerifyTotals>;

void deliver_check(VerifyRun& run, std::size_t i, FileCheck&& check) {
  ItemsUnderWay& u = run.under_way;
  // Once the output is lost, results that still arrive are neither counted nor written.
  if (u.output_lost) return;
  const VerifyItem& item = run.items[i];
  count_outcome(run.totals, outcome_of(item, check), check);
  // The progress display has to go before a result is written, or the two would mix on a terminal.
  u.progress.erase();
  if (run.cl.fingerprint) {
    fingerprint_of(item, check, u.out);
  } else if (run.cl.json) {
    // Results come in item order, so index 0 is the first entry and the one without a comma before
    // it.
    u.out.put(verify_json_entry(item, check, i == 0));
  } else {
    u.out.put_line(verify_line(item, check));
  }
  if (run.html) run.html->add(item, check);
  item_written(u, is_file(item), item.bytes);
}

// The closing lines and the page, once `ran` tells how many files are in;
// the exit status.
int end_run(VerifyRun& run, const Result<std::size_t>& ran) {
  ItemsUnderWay& u = run.under_way;
  u.progress.erase();
  if (!ran) return threads_failed(ran.why());
  const std::size_t delivered = *ran;
  // Fewer results than items means that the run was stopped, by an interrupt or by lost output. An
  // empty run has 0 of 0 and counts as complete.
  const bool interrupted = delivered < run.items.size();
  // The totals of a stopped run cover only part of the items, so they cannot decide the status.
  const int status = interrupted ? exit_trouble : verify_exit_status(run.totals);
  if (run.cl.json) {
    u.out.put_line(verify_json_closing(run.totals, interrupted, status));
  } else if (!run.cl.fingerprint) {
    if (interrupted) {
      u.out.put_line(interrupted_line(static_cast<std::int64_t>(delivered),
                                      static_cast<std::int64_t>(run.items.size())));
    }
    u.out.put_line(verify_totals_line(run.totals));
  } else if (interrupted) {
    tell("interrupted after " + std::to_string(delivered) + " of " +
         std::to_string(run.items.size()) + " files");
  }
  return mode_status(run, interrupted, status);
}

}  // namespace

int run_verify(const CommandLine& cl) {
  FfpList list;
  // The list and the page come before the walk and before any output, so a failure here leaves no
  // half-written document behind.
  if (!read_list(cl, list)) return exit_trouble;
  std::optional<ReportFile> page;
  if (cl.html_report) {
    page = open_report_file(cl);
    if (!page) return exit_trouble;
  }
  catch_interrupt();

  std::vector<VerifyItem> items = verify_items(cl.paths);
  // The list is held against a single folder, the first path; missing entries get their shown path
  // from it.
  if (cl.against) items = against_list(std::move(items), list, cl.paths.front());
  ProgressFacts facts = facts_before(items, is_file);
  facts.items = "files";
  ItemsUnderWay under_way(cl.progress, facts);
  VerifyRun run{cl, items, under_way, std::nullopt, {}};
  if (page) run.html.emplace(std::move(*page), cl.paths, cl.against);
  if (cl.json) under_way.out.put(verify_json_opening(cl.paths, cl.against, list.errors));
  // Both must be set before end_run, whose totals and exit status read them; no delivered item
  // sets them.
  run.totals.against = cl.against.has_value();
  run.totals.list_errors = static_cast<std::int64_t>(list.errors.size());

  CheckWants wants;
  // The samples' MD5 is asked for only where it is printed or compared.
  wants.audio_md5 = cl.fingerprint || cl.against;
  InOrderWorkOf<FileCheck> work;
  work.count = items.size();
  work.jobs = cl.jobs.value_or(machine_cores());
  // The files read at once share the cores; a lone file takes them all for
  // its frames.
  const auto at_once = static_cast<unsigned>(
      std::clamp<std::int64_t>(under_way.facts.total, 1, static_cast<std::int64_t>(work.jobs)));
  wants.cores = cores_each(at_once);
  work.ahead = 4 * static_cast<std::size_t>(work.jobs) + 16;
  work.work = [&](std::size_t i) {
    // An item that is not a file yields an empty check instead of being left out, so that the
    // indexes of results and items agree.
    return is_file(items[i]) ? check_file(items[i].path, wants) : FileCheck{};
  };
  work.stop = [&] { return interrupt_requested() || under_way.output_lost.load(); };
  work.tick = [&] { redraw(under_way); };
  work.deliver = [&](std::size_t i, FileCheck&& check) { deliver_check(run, i, std::move(check)); };
  // run_in_order returns before end_run starts, so the totals are no longer changing when they are
  // read.
  return end_run(run, run_in_order(work));
}

}  // namespace wavtwin
