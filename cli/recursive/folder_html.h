// The HTML report of `wavtwin-cli --recursive --html REPORT`: one page with
// the table of every item, then, for each pair that differs, its section as
// the report of a single pair shows it. The table rows go into the page as
// the items come; the sections wait in an unnamed temporary file, so that
// memory does not grow with the number of pairs.
#pragma once

#include <cstdio>
#include <string>

#include "cli/recursive/folder_items.h"
#include "cli/recursive/folder_lines.h"
#include "cli/recursive/pair_run.h"

namespace wavtwin {

class FolderHtml {
 public:
  // Writes to `page`, which stays the caller's to close.
  FolderHtml(std::FILE* page, const std::string& folder1, const std::string& folder2);
  ~FolderHtml();
  FolderHtml(const FolderHtml&) = delete;
  FolderHtml& operator=(const FolderHtml&) = delete;

  // `index` makes the pair's section ids unique: "pair-<index>-".
  void add(std::size_t index, const FolderItem& item, const PairRun* run);
  // The totals and the sections; false when a write failed.
  bool finish(const FolderTotals& totals, bool interrupted);

 private:
  std::FILE* page_;
  std::FILE* sections_;
  bool failed_ = false;
  void put(std::FILE* stream, const std::string& text);
};

// The prefix of the ids of a pair's section.
std::string folder_html_id(std::size_t index);

}  // namespace wavtwin
