// The HTML report of `wavtwin-cli --recursive --html REPORT`: one page that
// opens with the counts (same, differ, checksum failed, only in one tree,
// trouble) and the list of every problem, then the table of every item,
// then, for each pair that differs, its section as the report of a single
// pair shows it. The counts are known only at the end, so the problems, the
// rows and the sections wait in unnamed temporary files, and memory does
// not grow with the number of pairs.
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
  std::FILE* problems_;
  std::FILE* rows_;
  std::FILE* sections_;
  bool failed_ = false;
  void put(std::FILE* stream, const std::string& text);
  void copy_in(std::FILE* from);
};

// The prefix of the ids of a pair's section.
std::string folder_html_id(std::size_t index);

}  // namespace wavtwin
