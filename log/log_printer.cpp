/*
 * Turns the events of a comparison run into log lines and error boxes. The free functions build
 * the lines of an event from its data alone, and the LogPrinter handlers pass them to the window,
 * so a report that calls the same functions shows the same text. Where a handler also lets the
 * window process messages, it adds its lines first: they are then visible during the work that
 * follows, and stand above those of a nested run started there. The printer keeps no state but the
 * window reference.
 */
#include "log/log_printer.h"

#include <utility>

#include "log/log_text.h"

namespace wavtwin {

namespace {

void add_lines(WindowOps& window, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) window.add_line(line);
}

// The finding's lines, one at a time, so that the log writes them as they
// come and a report can gather them.
template <typename Emit>
void emit_finding_lines(const Difference& d, Emit emit) {
  const ResyncFinding& f = d.finding;
  // With no match there are no agreeing positions or counts to show, so this one line is the whole
  // finding, without the closing blank line.
  if (f.outcome == ResyncOutcome::not_found) {
    emit(log_text::no_match_found());
    return;
  }
  emit(log_text::agreement(d.agree1, d.agree2));
  // Corruption is judged by its count and a drop by the outcome, so both can appear: 5 corrupted
  // and 3 dropped frames under corrupted_file1_dropped give the agreement, the 5, the 3 for file 1
  // and a blank line.
  if (f.corrupted > 0) emit(log_text::corrupted(f.corrupted));
  if (f.outcome == ResyncOutcome::file1_dropped ||
      f.outcome == ResyncOutcome::corrupted_file1_dropped) {
    emit(log_text::dropped_in(1, f.dropped));
  }
  if (f.outcome == ResyncOutcome::file2_dropped ||
      f.outcome == ResyncOutcome::corrupted_file2_dropped) {
    emit(log_text::dropped_in(2, f.dropped));
  }
  emit("");
}

}  // namespace

std::vector<std::string> load_lines(const FileLoaded& e) {
  return {log_text::file_samples(e.which, e.frames)};
}

std::vector<std::string> silence_lines(const SilenceSkipped& e) {
  return {log_text::silent_part(1, e.frames1), log_text::silent_part(2, e.frames2), ""};
}

std::vector<std::string> finding_lines(const Difference& d) {
  std::vector<std::string> lines;
  emit_finding_lines(d, [&lines](std::string line) { lines.push_back(std::move(line)); });
  return lines;
}

std::vector<std::string> difference_lines(const Difference& d) {
  std::vector<std::string> lines{log_text::mismatch(d.frame1, d.frame2)};
  const std::vector<std::string> rest = finding_lines(d);
  lines.insert(lines.end(), rest.begin(), rest.end());
  return lines;
}

std::vector<std::string> not_compared_lines(const FramesNotCompared& e) {
  return {log_text::not_compared(e.which, e.frames), ""};
}

// These six lines, two for each file's loading, one for the start of the silence skip and three
// for its result make 14, the minimum that the comparison fuzz target requires of a summarised
// run.
std::vector<std::string> summary_lines(const RunResult& result) {
  return {"",
          log_text::comparison_finished(),
          log_text::compared_samples(result.compared),
          log_text::places_of_difference(result.differences),
          log_text::total_dropped(result.dropped),
          ""};
}

std::string refusal_text(const RunRefused& e) {
  const std::string name(e.name);
  const std::string detail(e.detail);
  switch (e.kind) {
    case RefusalKind::cannot_open:
      // An empty name means that no file was chosen, so the detail is left out as well.
      return name.empty() ? log_text::no_file_given()
                          : log_text::because(log_text::cannot_open(name), detail);
    case RefusalKind::cannot_load: return log_text::because(log_text::cannot_load(name), detail);
    case RefusalKind::bad_format: return log_text::bad_format();
    case RefusalKind::lossy: return log_text::lossy(name, detail);
  }
  // Reached only if kind holds none of the enumerators; the box then still has a text.
  return log_text::bad_format();
}

void LogPrinter::load_started(const LoadStarted& e) {
  window_.add_line(log_text::reading_file(e.which));
  window_.process_messages();
}

void LogPrinter::file_loaded(const FileLoaded& e) { add_lines(window_, load_lines(e)); }

void LogPrinter::silence_skip_started(const SilenceSkipStarted& /*e*/) {
  window_.add_line(log_text::skipping_silence());
  window_.process_messages();
}

void LogPrinter::silence_skipped(const SilenceSkipped& e) {
  add_lines(window_, silence_lines(e));
  window_.process_messages();
}

void LogPrinter::difference_found(const DifferenceFound& e) {
  window_.add_line(log_text::mismatch(e.frame1, e.frame2));
  window_.process_messages();
}

// The mismatch line is already in the log from difference_found, so only the finding is added.
// Together the two handlers must write what difference_lines returns.
void LogPrinter::difference_explained(const DifferenceExplained& e) {
  emit_finding_lines(e.difference, [this](const std::string& line) { window_.add_line(line); });
}

void LogPrinter::frames_not_compared(const FramesNotCompared& e) {
  add_lines(window_, not_compared_lines(e));
}

void LogPrinter::summary(const RunSummary& e) { add_lines(window_, summary_lines(e.result)); }

void LogPrinter::refused(const RunRefused& e) {
  window_.message_box(refusal_text(e), log_text::failure_caption, BoxIcon::error);
}

void report_open_error(const std::string& name, WindowOps& window) {
  // An empty name is allowed here and gives the text for no file given.
  LogPrinter(window).refused({RefusalKind::cannot_open, 0, name});
}

void report_bad_format(WindowOps& window) {
  LogPrinter(window).refused({RefusalKind::bad_format, 0, {}});
}

RunResult run_logged(const std::string& file1_name, const std::string& file2_name,
                     WindowOps& window) {
  LogPrinter log(window);
  return run_comparison(file1_name, file2_name, log);
}

}  // namespace wavtwin
