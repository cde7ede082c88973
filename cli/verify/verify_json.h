// The JSON document of `wavtwin-cli --verify --json`, written as it goes:
// the opening once, then one member of "entries" per item in order, then the
// totals. Its schema is cli/verify/verify.schema.json.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/verify/file_check.h"
#include "cli/verify/verify_items.h"
#include "cli/verify/verify_lines.h"

namespace wavtwin {

std::string verify_json_opening(const std::vector<std::string>& paths,
                                const std::optional<std::string>& against,
                                const std::vector<std::string>& list_errors);
// One entry, and the separator before it unless it is the first.
std::string verify_json_entry(const VerifyItem& item, const FileCheck& check, bool first);
std::string verify_json_closing(const VerifyTotals& totals, bool interrupted, int exit_status);

}  // namespace wavtwin
