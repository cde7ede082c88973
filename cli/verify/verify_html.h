// The HTML report of `wavtwin-cli --verify --html REPORT`: one page that
// opens with the counts and the list of every problem, then the table of
// every item. The counts are known only at the end, so the problems and the
// rows wait in unnamed temporary files, and memory does not grow with the
// number of files.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/verify/file_check.h"
#include "cli/verify/verify_items.h"
#include "cli/verify/verify_lines.h"

namespace wavtwin {

class VerifyHtml {
 public:
  // Writes to `page`, which stays the caller's to close.
  VerifyHtml(std::FILE* page, const std::vector<std::string>& paths,
             const std::optional<std::string>& against);
  ~VerifyHtml();
  VerifyHtml(const VerifyHtml&) = delete;
  VerifyHtml& operator=(const VerifyHtml&) = delete;

  void add(const VerifyItem& item, const FileCheck& check);
  // The counts, the problems and the rows; false when a write failed.
  bool finish(const VerifyTotals& totals, bool interrupted);

 private:
  std::FILE* page_;
  std::FILE* problems_;
  std::FILE* rows_;
  bool failed_ = false;
  void put(std::FILE* stream, const std::string& text);
  void copy_in(std::FILE* from);
};

}  // namespace wavtwin
