/*
 * Wires up the listeners of one comparison run, starts the run and hands out what was gathered.
 * Each TeeSink joins the sinks so far with one more, and the outermost one is what the comparison
 * reports to. The constructor only connects the parts; run() does the work, and report() has its
 * answer after that.
 */
#include "cli/run_setup.h"

#include <string>
#include <utility>

#include "cli/comparison_for.h"

namespace wavtwin {

namespace {

std::optional<ReportCollector> collector_for(const RunSetup& setup, const std::string& file1,
                                             const std::string& file2) {
  // A limit of 0 still makes a collector: the test is whether a value was given, not how large it
  // is.
  if (!setup.report_plots) return std::nullopt;
  return std::optional<ReportCollector>(std::in_place, file1, file2, *setup.report_plots);
}

}  // namespace

// The members point at one another, so their declaration order matters: setup_ is filled before
// the windows read its pointers, and every sink exists before the tee over it. The boxes pointer
// is dereferenced here and must not be null. The two names are kept as references, so the caller's
// strings must outlive the run.
CliRun::CliRun(RunSetup setup, const std::string& file1, const std::string& file2)
    : setup_(std::move(setup)),
      file1_(file1),
      file2_(file2),
      window_(setup_.log, *setup_.boxes),
      shown_(window_, setup_.progress),
      log_(shown_),
      collector_(collector_for(setup_, file1, file2)),
      log_and_report_(log_, collector_ ? static_cast<RunSink&>(*collector_) : no_report_),
      with_refusal_(log_and_report_, refusal_),
      with_relation_(with_refusal_, relation_),
      with_note_(with_relation_, trailing_note_),
      sink_(with_note_, stopper_) {
  stopper_.go_on = setup_.keep_going;
  trailing_note_.out = setup_.boxes;
  trailing_note_.names[0] = &file1_;
  trailing_note_.names[1] = &file2_;
}

void CliRun::TrailingNote::trailing_bytes(const TrailingBytes& e) {
  if (out == nullptr) return;
  // The event counts the files from 1, the array from 0.
  out->put_line("wavtwin-cli: " + *names[e.which - 1] + ": " + std::to_string(e.bytes) +
                " bytes after the last audio frame were not read as audio");
}

void CliRun::TrailingNote::frames_past_length(const FramesPastLength& e) {
  if (out == nullptr) return;
  out->put_line("wavtwin-cli: " + *names[e.which - 1] + ": " + std::to_string(e.frames) +
                " frames of audio after the " + std::to_string(e.declared) +
                " frames its header gives were not compared");
}

void CliRun::TrailingNote::checksum_checked(const ChecksumChecked& e) {
  if (out != nullptr && e.checksum.unusable_bytes) {
    out->put_line("wavtwin-cli: " + *names[e.which - 1] + ": its MD5 chunk holds " +
                  std::to_string(*e.checksum.unusable_bytes) +
                  " bytes, not 16: its checksum cannot be checked");
  }
  if (out == nullptr || e.checksum.matches()) return;
  out->put_line("wavtwin-cli: " + *names[e.which - 1] +
                ": its stored MD5 does not match its samples: the file is damaged");
}

RunResult CliRun::run() {
  const RunResult result =
      comparison_for(setup_.any_format, setup_.cores)(file1_, file2_, sink_, setup_.progress);
  // Erased before the flush, so that the last log lines do not run into a drawn progress line.
  if (setup_.progress != nullptr) setup_.progress->erase();
  window_.flush();
  return result;
}

RunReport CliRun::report() { return collector_ ? collector_->finish() : RunReport{}; }

}  // namespace wavtwin
