/*
 * Puts the results of a verify run on one HTML page through an ItemsPage. The constructor gives
 * the page its title, intro and style, add() puts in a table row for an item and lists it as a
 * problem where its outcome is one, and finish() hands over the counts and closes the page, so it
 * has to come last.
 */
#include "cli/verify/verify_html.h"

#include <utility>

#include "cli/recursive/folder_lines.h"
#include "cli/recursive/shown_name.h"
#include "report/html_report.h"

namespace wavtwin {

namespace {

// add() uses outcome_name as the cell's class, so these selectors must match those names; an
// outcome without one keeps the default colour.
const char* const result_style = R"(td.ok, td.no_checksum { color: #060; }
td.damaged, td.differs, td.missing, td.unreadable, td.walk_trouble { color: #a00; }
)";

// Named by its exceptions, so a new outcome is listed as a problem until it is excluded here.
bool is_problem(Outcome outcome) {
  return outcome != Outcome::ok && outcome != Outcome::no_checksum;
}

std::vector<PageCount> counts_of(const VerifyTotals& t) {
  std::vector<PageCount> counts{{"files", t.files},
                                {"ok", t.ok},
                                {"no checksum", t.no_checksum},
                                {"damaged", t.damaged},
                                {"unreadable", t.unreadable}};
  // Without a list to compare with, these rows are left out rather than shown as 0.
  if (t.against) {
    counts.insert(counts.end(), {{"differs", t.differs},
                                 {"missing", t.missing},
                                 {"not in the list", t.not_listed},
                                 {"list errors", t.list_errors}});
  }
  counts.insert(counts.end(), {{"skipped", t.skipped}, {"walk trouble", t.walk_trouble}});
  return counts;
}

// The names given, as the page's title and the start of its intro.
std::string named(const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& path : paths) text += (text.empty() ? "" : ", ") + shown_name(path);
  return text;
}

}  // namespace

// The intro carries a line break tag of its own, so the names in it are escaped one by one here.
VerifyHtml::VerifyHtml(ReportFile page, const std::vector<std::string>& paths,
                       const std::optional<std::string>& against)
    : page_(std::move(page),
            {.lang = "en",
             .title = "Wavtwin verify: " + named(paths),
             .heading = "Wavtwin verify",
             .intro = html_text(named(paths)) +
                      (against ? "<br>against " + html_text(shown_name(*against)) : ""),
             .style = result_style,
             .table_heading = "Every file",
             .table_class = "files"}) {}

void VerifyHtml::add(const VerifyItem& item, const FileCheck& check) {
  const Outcome outcome = outcome_of(item, check);
  // Paths and details can hold characters that mean something in HTML, such as &, and are escaped
  // before they join the row's tags.
  page_.add_row("<tr><td class=\"" + outcome_name(outcome) + "\">" + outcome_word(outcome) +
                "</td><td>" + html_text(shown_name(item.path)) + "</td><td>" +
                html_text(verify_details(item, check)) + "</td></tr>\n");
  if (is_problem(outcome)) page_.add_problem(verify_line(item, check));
}

bool VerifyHtml::finish(const VerifyTotals& totals, bool interrupted) {
  return page_.finish(counts_of(totals), hours_text(totals.seconds) + " hours of audio read.",
                      verify_totals_line(totals), interrupted);
}

}  // namespace wavtwin
