// When the WAV reader refuses what --any-format would compare (a format
// chunk of the extensible form, a chunk before the format chunk, RF64,
// another container), one line on standard error says so, after the box.
#pragma once

#include <optional>
#include <string>

#include "cli/command_line.h"
#include "engine/run_events.h"

namespace wavtwin {

// Keeps a run's refusal, if there is one, for the hint.
class RefusalKept : public RunSink {
 public:
  void refused(const RunRefused& e) override {
    kind = e.kind;
    which = e.which;
  }
  std::optional<RefusalKind> kind;
  int which = 0;
};

// The line to add (without its newline) for a WAV run refused as `kept`
// says; empty when --any-format would not compare the files either.
std::optional<std::string> any_format_hint(const RefusalKept& kept, const std::string& file1,
                                           const std::string& file2);

// Writes that line to standard error, when there is one.
void tell_any_format_hint(const RefusalKept& kept, const CommandLine& cl);

}  // namespace wavtwin
