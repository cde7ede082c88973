#include "report/run_report.h"

namespace wavtwin {

const char* outcome_name(ResyncOutcome outcome) {
  switch (outcome) {
    case ResyncOutcome::not_found: return "not_found";
    case ResyncOutcome::file1_dropped: return "file1_dropped";
    case ResyncOutcome::file2_dropped: return "file2_dropped";
    case ResyncOutcome::corrupted: return "corrupted";
    case ResyncOutcome::corrupted_file1_dropped: return "corrupted_file1_dropped";
    case ResyncOutcome::corrupted_file2_dropped: return "corrupted_file2_dropped";
  }
  return "not_found";
}

}  // namespace wavtwin
