#include "cli/recursive/pair_run.h"

#include <cstdio>
#include <cstdlib>

#include "cli/comparison_for.h"
#include "cli/report_window.h"
#include "log/log_printer.h"
#include "report/html_report.h"
#include "report/json_report.h"
#include "report/report_collector.h"

namespace wavtwin {

namespace {

// A FILE that writes into memory, so that the run's log and its box line can
// be kept instead of reaching the terminal.
class MemoryStream {
 public:
  MemoryStream() : stream_(open_memstream(&data_, &size_)) {}
  ~MemoryStream() {
    if (stream_ != nullptr) std::fclose(stream_);
    std::free(data_);
  }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  std::FILE* stream() const { return stream_; }
  std::string text() {
    if (stream_ == nullptr || std::fflush(stream_) != 0) return {};
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* stream_;
};

}  // namespace

PairRun run_pair(const std::string& file1, const std::string& file2, const PairRunWants& wants) {
  MemoryStream box;
  MemoryStream log;
  ReportWindow window(box.stream(), wants.log ? log.stream() : nullptr);
  LogPrinter printer(window);
  ReportCollector collector(file1, file2, wants.html ? html_plot_limit : 0);
  TeeSink both(printer, collector);
  const RunResult result = comparison_for(wants.any_format)(file1, file2, both, nullptr);
  const RunReport report = collector.finish();

  PairRun pair;
  pair.compared = result.compared;
  pair.differences = result.differences;
  pair.dropped = result.dropped;
  pair.not_compared = result.not_compared1 + result.not_compared2;
  if (!result.summarised) {
    pair.verdict = Verdict::trouble;
    pair.box_text = report.error.value_or("the comparison ended early");
  } else {
    pair.verdict = files_agree(result) ? Verdict::same : Verdict::differ;
  }
  if (wants.log) pair.log = log.text();
  if (wants.json) pair.json = json_report(report);
  if (wants.html) pair.html = html_report_section(report, wants.html_id_prefix);
  return pair;
}

}  // namespace wavtwin
