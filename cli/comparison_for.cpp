#include "cli/comparison_for.h"

#include "decode/decoded_run.h"

namespace wavtwin {

bool any_format_built() { return true; }

ComparisonRun comparison_for(bool any_format) {
  return any_format ? run_decoded_comparison : run_comparison;
}

}  // namespace wavtwin
