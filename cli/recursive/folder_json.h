// The JSON document of `wavtwin-cli --recursive --json`, written as it goes:
// the opening once, then one member of "entries" per item in order, then the
// totals. Its schema is cli/recursive.schema.json.
#pragma once

#include <string>

#include "cli/recursive/folder_items.h"
#include "cli/recursive/folder_lines.h"
#include "cli/recursive/pair_run.h"

namespace wavtwin {

std::string folder_json_opening(const std::string& folder1, const std::string& folder2);
// One entry, and the separator before it unless it is the first.
std::string folder_json_entry(const FolderItem& item, const PairRun* run, bool first);
std::string folder_json_closing(const FolderTotals& totals, bool interrupted, int exit_status);

}  // namespace wavtwin
