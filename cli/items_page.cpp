/*
 * Builds an HTML page in two stages: the head goes straight to the report, while problems, rows
 * and optional sections collect in temporary files. Finishing writes the counts, then copies those
 * files in behind their headings, in page order. One failure flag is shared by all the writing
 * steps: once set, later calls write nothing, and it decides how the report is closed.
 */
#include "cli/items_page.h"

#include <utility>

#include "report/html_report.h"

namespace wavtwin {

namespace {

// The rules of the table of every item, named `table_class`, and of the
// counts.
std::string tables_style(const std::string& table_class) {
  // The class name goes unescaped into the CSS here and into the table's attribute in finish(), so
  // it must be a plain name: "pairs" gives "table.pairs th".
  const std::string t = "table." + table_class;
  return "\n" + t + " { border-collapse: collapse; margin: 8px 0; }\n" + t + " th, " + t +
         " td { border: 1px solid #ccc; padding: 2px 8px; text-align: left; }\n"
         "table.counts th, table.counts td { padding: 2px 8px; text-align: left; }\n"
         "table.counts td { text-align: right; }\n";
}

std::string counts_table(const std::vector<PageCount>& counts, const std::string& under_counts) {
  std::string out = "<table class=\"counts\">";
  for (const PageCount& count : counts) {
    out +=
        "<tr><th>" + html_text(count.label) + "</th><td>" + std::to_string(count.n) + "</td></tr>";
  }
  return out + "</table>\n<p>" + html_text(under_counts) + "</p>\n";
}

}  // namespace

ItemsPage::ItemsPage(ReportFile page, const ItemsPageFrame& frame)
    : page_(std::move(page)),
      table_heading_(frame.table_heading),
      table_class_(frame.table_class),
      problems_(std::tmpfile()),
      rows_(std::tmpfile()),
      sections_(frame.sections ? std::tmpfile() : nullptr) {
  // A null sections_ is a failure only when the frame asks for sections. The flag is set before
  // the head is written, so the head is then left out too.
  if (!problems_ || !rows_ || (frame.sections && !sections_)) failed_ = true;
  put(page_.stream(),
      "<!DOCTYPE html>\n<html lang=\"" + frame.lang + "\"><head><meta charset=\"utf-8\"><title>" +
          html_text(frame.title) + "</title><style>" + html_report_style() +
          tables_style(frame.table_class) + frame.style + "</style></head><body>\n<h1>" +
          html_text(frame.heading) + "</h1><p>" + frame.intro + "</p>\n");
}

void ItemsPage::put(std::FILE* stream, const std::string& text) {
  // A null stream is no failure here: a section added to a page without sections is simply
  // dropped.
  if (failed_ || stream == nullptr) return;
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size()) failed_ = true;
}

void ItemsPage::copy_in(std::FILE* from) {
  if (from == nullptr || failed_) return;
  // The file was only written until now; the rewind also makes the switch from writing to reading
  // valid.
  std::rewind(from);
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, from)) > 0;) {
    if (std::fwrite(buffer, 1, n, page_.stream()) != n) failed_ = true;
  }
  if (std::ferror(from)) failed_ = true;
}

void ItemsPage::add_row(const std::string& row) { put(rows_.get(), row); }

void ItemsPage::add_problem(const std::string& line) {
  put(problems_.get(), "<li><code>" + html_text(line) + "</code></li>\n");
}

void ItemsPage::add_section(const std::string& section) { put(sections_.get(), section); }

bool ItemsPage::finish(const std::vector<PageCount>& counts, const std::string& under_counts,
                       const std::string& totals_line, bool interrupted) {
  put(page_.stream(), counts_table(counts, under_counts));
  // The position after the writes is the byte count, so anything above 0 means a problem was
  // added.
  const bool any_problem = problems_ && std::ftell(problems_.get()) > 0;
  put(page_.stream(),
      any_problem ? "<h2>Problems</h2>\n<ul class=\"problems\">\n" : "<p>No problems.</p>\n");
  copy_in(problems_.get());
  if (any_problem) put(page_.stream(), "</ul>\n");
  put(page_.stream(), "<h2>" + html_text(table_heading_) + "</h2>\n<table class=\"" + table_class_ +
                          "\"><tr><th>result</th><th>path</th><th></th></tr>\n");
  copy_in(rows_.get());
  put(page_.stream(), "</table>\n<p class=\"result\">" + html_text(totals_line) +
                          (interrupted ? " (interrupted)" : "") + "</p>\n");
  copy_in(sections_.get());
  put(page_.stream(), "</body></html>\n");
  return page_.close(!failed_);
}

}  // namespace wavtwin
