// The file of `--html REPORT`, in the single run and in folder mode alike:
// opened before the run or refused, closed after it, each with its one
// message.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "cli/command_line.h"

namespace wavtwin {

struct StreamCloser {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};
// A stdio stream, owned: closed with its owner.
using OwnedStream = std::unique_ptr<std::FILE, StreamCloser>;

// The open report file, owned: move-only, and closed with its owner
// (quietly, as after a run whose output failed) unless `close` came first.
class ReportFile {
 public:
  ReportFile(std::FILE* stream, std::string path);

  std::FILE* stream() const { return stream_.get(); }

  // Closes the file; false once "wavtwin-cli: cannot write 'REPORT': …" has
  // been told on standard error, when the page was not `written` whole or
  // the file does not close.
  bool close(bool written);

 private:
  OwnedStream stream_;
  std::string path_;
};

// The report file opened for writing, or nothing once the refusal has been
// told: "wavtwin-cli: WHY" on standard error, and the JSON error on standard
// output with --json. A single run refuses a report that would overwrite one
// of the files to compare; both modes one that cannot be created
// ("cannot write 'REPORT': …").
std::optional<ReportFile> open_report_file(const CommandLine& cl);

}  // namespace wavtwin
