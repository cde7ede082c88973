/*
 * Runs one comparison with its log and boxes captured in strings, then condenses the result and
 * the report into a PairRun. The verdict rests on whether the run reached its summary, and only
 * then on whether the files agree. The captured text and the run itself are locals, so each call
 * has its own.
 */
#include "cli/recursive/pair_run.h"

#include <utility>

#include "cli/output.h"
#include "cli/run_setup.h"
#include "report/html_report.h"
#include "report/json_report.h"

namespace wavtwin {

PairRun run_pair(const std::string& file1, const std::string& file2, const PairRunWants& wants) {
  // The log is kept for the pair's line and the box's text comes from the
  // report, so nothing of the run reaches the terminal.
  std::string log_text;
  std::string box_text;
  Output log_out(log_text);
  Output boxes(box_text);
  RunSetup setup;
  setup.any_format = wants.any_format;
  setup.cores = wants.cores;
  setup.log = wants.log ? &log_out : nullptr;
  setup.boxes = &boxes;
  setup.report_plots = wants.html ? html_plot_limit : 0;
  setup.keep_going = wants.keep_going;
  // The setup points at log_out and boxes, so both are declared before the run and outlive it.
  CliRun run(std::move(setup), file1, file2);
  const RunResult result = run.run();
  const RunReport report = run.report();

  PairRun pair;
  pair.compared = result.compared;
  pair.differences = result.differences;
  pair.dropped = result.dropped;
  pair.not_compared = result.not_compared1 + result.not_compared2;
  pair.checksum_failed1 = result.checksum_failed1;
  pair.checksum_failed2 = result.checksum_failed2;
  // 441000 frames at 44100 Hz give 10 seconds. A run without a summary or a rate keeps 0, which
  // also avoids dividing by zero.
  if (result.summarised && report.files[0].sample_rate > 0) {
    pair.seconds =
        static_cast<double>(result.compared) / static_cast<double>(report.files[0].sample_rate);
  }
  if (!result.summarised) {
    pair.verdict = Verdict::trouble;
    pair.box_text = report.error.value_or("the comparison ended early");
  } else {
    pair.verdict = files_agree(result) ? Verdict::same : Verdict::differ;
  }
  if (wants.log) pair.log = std::move(log_text);
  if (wants.json) pair.json = json_report(report);
  if (wants.html) pair.html = html_report_section(report, wants.html_id_prefix);
  return pair;
}

}  // namespace wavtwin
