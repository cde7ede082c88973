#include "cli/verify/verify_mode.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "cli/exit_status.h"
#include "cli/output.h"
#include "cli/progress_writer.h"
#include "cli/recursive/folder_lines.h"
#include "cli/recursive/folder_progress_text.h"
#include "cli/recursive/in_order.h"
#include "cli/recursive/shown_name.h"
#include "cli/report_file.h"
#include "cli/verify/ffp_list.h"
#include "cli/verify/file_check.h"
#include "cli/verify/verify_html.h"
#include "cli/verify/verify_items.h"
#include "cli/verify/verify_json.h"
#include "cli/verify/verify_lines.h"
#include "platform/file.h"
#include "platform/interrupt.h"

namespace wavtwin {

namespace {

unsigned default_jobs() { return std::max(1u, std::thread::hardware_concurrency()); }

Result<std::string> whole_text(const std::string& name) {
  Result<PlatformFile> file = open_for_reading(name);
  if (!file) return file.failure();
  std::string text;
  unsigned char buffer[65536];
  for (;;) {
    const std::int64_t n = read_on(*file, buffer, sizeof buffer);
    if (n < 0) return Failure{last_error_text()};
    if (n == 0) return text;
    text.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
  }
}

void tell(Output& err, const std::string& text) { err.write_line("wavtwin-cli: " + text); }

// What --fingerprint says of one file: its line on standard output when
// its samples decoded whole, and on standard error what stands in the way
// or what its stored MD5 says against it.
void fingerprint_of(const VerifyItem& item, const FileCheck& check, Output& out, Output& err) {
  const std::string shown = shown_name(item.path);
  if (item.kind != VerifyItem::Kind::file) {
    if (!item.why.empty()) tell(err, shown + ": " + shown_name(item.why));
    return;
  }
  if (check.word == CheckWord::unreadable) {
    tell(err, shown + ": " + shown_name(check.problems.empty() ? "" : check.problems.front()));
    return;
  }
  if (!check.samples_whole || !check.audio_md5) {
    tell(err, shown + ": no fingerprint: " + verify_details(item, check));
    return;
  }
  if (item.relative.find_first_of("\r\n") != std::string::npos) {
    tell(err, shown + ": no fingerprint: a name with a line break cannot stand in a list");
    return;
  }
  out.put(ffp_line(item.relative, *check.audio_md5));
  if (check.stored_md5 && *check.stored_md5 != *check.audio_md5) {
    tell(err, shown + ": its STREAMINFO MD5 " + md5_hex(*check.stored_md5) +
                  " differs from its samples' " + md5_hex(*check.audio_md5));
  }
}

}  // namespace

int run_verify(const CommandLine& cl) {
  Output err(stderr, OnWriteFailure::end_program);
  FfpList list;
  if (cl.against) {
    const Result<std::string> text = whole_text(*cl.against);
    if (!text) {
      tell(err, "cannot read '" + shown_name(*cl.against) + "': " + text.why());
      return exit_trouble;
    }
    list = parse_ffp(*text, *cl.against);
    for (const std::string& error : list.errors) tell(err, shown_name(error));
  }
  std::FILE* html_page = nullptr;
  if (cl.html_report) {
    html_page = open_report_file(cl);
    if (html_page == nullptr) return exit_trouble;
  }
  catch_interrupt();

  std::vector<VerifyItem> items = verify_items(cl.paths);
  if (cl.against) items = against_list(std::move(items), list, cl.paths.front());
  std::uint64_t bytes_total = 0;
  std::int64_t files_total = 0;
  for (const VerifyItem& item : items) {
    bytes_total += item.bytes;
    files_total += item.kind == VerifyItem::Kind::file ? 1 : 0;
  }

  ProgressWriter progress(stderr, cl.progress, Redraw::clear_after);
  ProgressFacts facts{0, files_total, 0, bytes_total, 0, "files"};
  const auto started = std::chrono::steady_clock::now();
  const auto redraw = [&] {
    facts.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    progress.show(folder_progress_text(facts));
  };

  // As in folder mode: once standard output cannot be written, no file is
  // started.
  Output out(stdout, OnWriteFailure::keep_error);
  std::atomic<bool> output_lost = false;
  std::optional<VerifyHtml> html;
  if (html_page != nullptr) html.emplace(html_page, cl.paths, cl.against);
  if (cl.json) out.put(verify_json_opening(cl.paths, cl.against, list.errors));

  VerifyTotals totals;
  totals.against = cl.against.has_value();
  totals.list_errors = static_cast<std::int64_t>(list.errors.size());
  CheckWants wants;
  wants.audio_md5 = cl.fingerprint || cl.against;
  InOrderWorkOf<FileCheck> work;
  work.count = items.size();
  work.jobs = cl.jobs.value_or(default_jobs());
  // The files read at once share the cores; a lone file takes them all for
  // its frames.
  const auto at_once = static_cast<unsigned>(
      std::clamp<std::int64_t>(files_total, 1, static_cast<std::int64_t>(work.jobs)));
  wants.cores = std::max(1u, default_jobs() / at_once);
  work.ahead = 4 * static_cast<std::size_t>(work.jobs) + 16;
  work.work = [&](std::size_t i) {
    return items[i].kind == VerifyItem::Kind::file ? check_file(items[i].path, wants) : FileCheck{};
  };
  work.stop = [&] { return interrupt_requested() || output_lost.load(); };
  work.tick = redraw;
  work.deliver = [&](std::size_t i, FileCheck&& check) {
    if (output_lost) return;
    const VerifyItem& item = items[i];
    const Outcome outcome = outcome_of(item, check);
    count_outcome(totals, outcome, check);
    progress.erase();
    if (cl.fingerprint) {
      fingerprint_of(item, check, out, err);
    } else if (cl.json) {
      out.put(verify_json_entry(item, check, i == 0));
    } else {
      out.put_line(verify_line(item, check));
    }
    out.flush();
    if (out.failed()) output_lost = true;
    if (html) html->add(item, check);
    facts.done += item.kind == VerifyItem::Kind::file ? 1 : 0;
    facts.bytes_done += item.bytes;
    redraw();
  };
  const Result<std::size_t> ran = run_in_order(work);
  progress.erase();
  if (!ran) {
    html.reset();
    if (html_page != nullptr) std::fclose(html_page);
    tell(err, ran.why());
    return exit_trouble;
  }
  const std::size_t delivered = *ran;
  const bool interrupted = delivered < items.size();

  const int status = interrupted ? exit_trouble : verify_exit_status(totals);
  if (cl.json) {
    out.put_line(verify_json_closing(totals, interrupted, status));
  } else if (!cl.fingerprint) {
    if (interrupted) {
      out.put_line(interrupted_line(static_cast<std::int64_t>(delivered),
                                    static_cast<std::int64_t>(items.size())));
    }
    out.put_line(verify_totals_line(totals));
  } else if (interrupted) {
    tell(err, "interrupted after " + std::to_string(delivered) + " of " +
                  std::to_string(items.size()) + " files");
  }
  out.flush();
  if (out.failed()) {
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
