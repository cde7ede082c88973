// A build without libsndfile (Windows, for now): --any-format, --verify and
// --fingerprint are refused on the command line, so every run is the WAV
// run, and no hint points to an option that is not there.

#include "cli/any_format_hint.h"
#include "cli/comparison_for.h"
#include "cli/exit_status.h"
#include "cli/verify/verify_mode.h"

namespace wavtwin {

bool any_format_built() { return false; }

ComparisonRun comparison_for(bool, unsigned cores) { return wav_comparison(cores); }

std::optional<std::string> any_format_hint(const RefusalKept&, const std::string&,
                                           const std::string&) {
  return std::nullopt;
}

void tell_any_format_hint(const RefusalKept&, const CommandLine&) {}

// Never reached: the command line refuses both options in this build.
int run_verify(const CommandLine&) { return exit_trouble; }

}  // namespace wavtwin
