/*
 * Binds the core count into whichever run is chosen, so a caller passes only the files, sink and
 * progress.
 */
#include "cli/comparison_for.h"

#include "decode/decoded_run.h"

namespace wavtwin {

ComparisonRun comparison_for(bool any_format, unsigned cores) {
  if (!any_format) return wav_comparison(cores);
  return [cores](const std::string& file1, const std::string& file2, RunSink& sink,
                 RunProgress* progress) {
    return run_decoded_comparison(file1, file2, sink, progress, cores);
  };
}

}  // namespace wavtwin
