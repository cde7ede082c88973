// The HTML page of a mode that goes through many items (folder mode's
// pairs, --verify's files): it opens with the counts and the list of every
// problem, then the table of every item, then the sections that some items
// have. The counts are known only at the end, so the problems, the rows and
// the sections wait in unnamed temporary files, and memory does not grow
// with the number of items.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli/report_file.h"

namespace wavtwin {

// What tells one mode's page from another's.
struct ItemsPageFrame {
  std::string lang;     // of the page's words
  std::string title;    // text, as are the heading and the table's
  std::string heading;  // the page's own
  std::string intro;    // markup: the paragraph under the heading
  std::string style;    // the mode's own rules, after the report's and the tables'

  std::string table_heading;
  std::string table_class;
  bool sections = false;  // whether items have sections after the table
};

// One row of the counts that open the page.
struct PageCount {
  std::string label;
  std::int64_t n = 0;
};

class ItemsPage {
 public:
  // Writes the page's head to `page`, which it owns from here on.
  ItemsPage(ReportFile page, const ItemsPageFrame& frame);

  // A row of the table, as markup.
  void add_row(const std::string& row);
  // A problem's line, as text.
  void add_problem(const std::string& line);
  // A section after the table, as markup.
  void add_section(const std::string& section);

  // The counts with the line under them, the problems, the table and the
  // totals line, the sections, and the file closed: false once "wavtwin-cli:
  // cannot write 'REPORT': …" has been told. A page that is never finished
  // is left as it stands, its head alone.
  bool finish(const std::vector<PageCount>& counts, const std::string& under_counts,
              const std::string& totals_line, bool interrupted);

 private:
  ReportFile page_;
  std::string table_heading_;
  std::string table_class_;
  OwnedStream problems_;
  OwnedStream rows_;
  OwnedStream sections_;
  bool failed_ = false;

  void put(std::FILE* stream, const std::string& text);
  void copy_in(std::FILE* from);
};

}  // namespace wavtwin
