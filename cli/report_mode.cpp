#include "cli/report_mode.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/any_format_hint.h"
#include "cli/comparison_for.h"
#include "cli/exit_status.h"
#include "cli/progress_line.h"
#include "cli/relation_hint.h"
#include "cli/report_window.h"
#include "cli/terminal_window.h"
#include "engine/comparison_run.h"
#include "log/log_printer.h"
#include "report/html_report.h"
#include "report/json_report.h"
#include "report/report_collector.h"

namespace wavtwin {

namespace {

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Refuses what the report must not do, before the run: the report file would
// overwrite an input, or cannot be created. stdout gets the JSON error when
// JSON was asked for.
int refuse(const CommandLine& cl, const std::string& why) {
  std::fprintf(stderr, "wavtwin-cli: %s\n", why.c_str());
  if (cl.json) write_line(stdout, json_error(why));
  return exit_trouble;
}

}  // namespace

int run_with_reports(const CommandLine& cl) {
  std::FILE* html = nullptr;
  if (cl.html_report) {
    const std::string& path = *cl.html_report;
    if (same_file(path, cl.file1) || same_file(path, cl.file2)) {
      return refuse(cl, "the report file '" + path + "' is one of the files to compare");
    }
    html = std::fopen(path.c_str(), "wb");
    if (html == nullptr) {
      return refuse(cl, "cannot write '" + path + "': " + std::strerror(errno));
    }
  }

  ReportWindow window(stderr, cl.json ? nullptr : stdout);
  ProgressLine line(stdout, stderr);
  ProgressAwareWindow shown(window, line);
  LogPrinter log(shown);
  ReportCollector collector(cl.file1, cl.file2, html != nullptr ? html_plot_limit : 0);
  TeeSink both(log, collector);
  RefusalKept refusal;
  TeeSink kept(both, refusal);
  RelationKept relation;
  TeeSink sink(kept, relation);
  const RunResult result =
      comparison_for(cl.any_format)(cl.file1, cl.file2, sink, cl.progress ? &line : nullptr);
  line.erase();
  if (!cl.any_format) tell_any_format_hint(refusal, cl);
  tell_relation_hint(relation);
  const RunReport report = collector.finish();

  if (cl.json) write_line(stdout, json_report(report));
  if (html != nullptr) {
    const std::string page = html_report(report);
    const bool written = std::fwrite(page.data(), 1, page.size(), html) == page.size();
    const int saved_errno = errno;
    if (std::fclose(html) != 0 || !written) {
      std::fprintf(stderr, "wavtwin-cli: cannot write '%s': %s\n", cl.html_report->c_str(),
                   std::strerror(written ? errno : saved_errno));
      return exit_trouble;
    }
  }

  // The log stops at its first failed write but the run goes on, so that
  // the reports are still whole; the failure counts as in the plain mode.
  if (window.log_error() != 0) tell_write_error(window.log_error());
  return exit_status_of(result, window.log_error());
}

}  // namespace wavtwin
