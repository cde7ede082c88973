// The HTML report of `wavtwin-cli --verify --html REPORT`: one page that
// opens with the counts and the list of every problem, then the table of
// every item.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/items_page.h"
#include "cli/verify/file_check.h"
#include "cli/verify/verify_items.h"
#include "cli/verify/verify_lines.h"

namespace wavtwin {

class VerifyHtml {
 public:
  VerifyHtml(ReportFile page, const std::vector<std::string>& paths,
             const std::optional<std::string>& against);

  void add(const VerifyItem& item, const FileCheck& check);
  // The counts, the problems and the rows, and the file closed; false once
  // the failed write has been told.
  bool finish(const VerifyTotals& totals, bool interrupted);

 private:
  ItemsPage page_;
};

}  // namespace wavtwin
