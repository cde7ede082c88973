#include "cli/report_mode.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "cli/any_format_hint.h"
#include "cli/exit_status.h"
#include "cli/output.h"
#include "cli/progress_line.h"
#include "cli/relation_hint.h"
#include "cli/report_file.h"
#include "cli/run_setup.h"
#include "report/html_report.h"
#include "report/json_report.h"

namespace wavtwin {

int run_with_reports(const CommandLine& cl) {
  std::optional<ReportFile> html;
  if (cl.html_report) {
    html = open_report_file(cl);
    if (!html) return exit_trouble;
  }

  // The log stops at its first failed write but the run goes on, so that
  // the reports are still whole; the failure counts as in the plain mode.
  // With --json the document is all that standard output carries.
  Output out(stdout, cl.json ? OnWriteFailure::end_program : OnWriteFailure::keep_error);
  Output err(stderr, OnWriteFailure::end_program);
  ProgressLine line(stdout, stderr);
  RunSetup setup;
  setup.any_format = cl.any_format;
  setup.log = cl.json ? nullptr : &out;
  setup.boxes = &err;
  setup.progress = cl.progress ? &line : nullptr;
  setup.report_plots = html ? html_plot_limit : 0;
  CliRun run(std::move(setup), cl.file1, cl.file2);
  const RunResult result = run.run();
  if (!cl.any_format) tell_any_format_hint(run.refusal(), cl);
  tell_relation_hint(run.relation());
  const RunReport report = run.report();

  if (cl.json) out.write_line(json_report(report));
  if (html) {
    const std::string page = html_report(report);
    const bool written = std::fwrite(page.data(), 1, page.size(), html->stream()) == page.size();
    if (!html->close(written)) return exit_trouble;
  }

  if (out.failed()) tell_write_error(out.error());
  return exit_status_of(result, out.error());
}

}  // namespace wavtwin
