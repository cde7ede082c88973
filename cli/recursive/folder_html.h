// The HTML report of `wavtwin-cli --recursive --html REPORT`: one page that
// opens with the counts (same, differ, checksum failed, only in one tree,
// trouble) and the list of every problem, then the table of every item,
// then, for each pair that differs, its section as the report of a single
// pair shows it.
#pragma once

#include <string>

#include "cli/items_page.h"
#include "cli/recursive/folder_items.h"
#include "cli/recursive/folder_lines.h"
#include "cli/recursive/pair_run.h"

namespace wavtwin {

class FolderHtml {
 public:
  FolderHtml(ReportFile page, const std::string& folder1, const std::string& folder2);

  // `index` makes the pair's section ids unique: "pair-<index>-".
  void add(std::size_t index, const FolderItem& item, const PairRun* run);
  // The totals and the sections, and the file closed; false once the
  // failed write has been told.
  bool finish(const FolderTotals& totals, bool interrupted);

 private:
  ItemsPage page_;
};

// The prefix of the ids of a pair's section.
std::string folder_html_id(std::size_t index);

}  // namespace wavtwin
