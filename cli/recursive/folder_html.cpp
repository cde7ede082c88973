/*
 * Turns each item of a folder comparison into a table row and, where it applies, a problem line
 * and a section, and hands them to an ItemsPage that was given the page's title, style and
 * headings. The words and details come from the helpers that also make the text lines, so the page
 * and standard output agree. A pair's link, its section and the ids inside its report share one
 * prefix made from the item's index.
 */
#include "cli/recursive/folder_html.h"

#include <utility>

#include "cli/recursive/shown_name.h"
#include "report/html_report.h"

namespace wavtwin {

namespace {

const char* const section_style =
    "section.pair { border-top: 2px solid #999; margin-top: 24px; }\n";

// One-sided and skipped items take the class "differ" although their word is another; a pair
// without a run counts as trouble.
std::string cell_class(const FolderItem& item, const PairRun* run) {
  if (item.kind == FolderItem::Kind::trouble || item.kind == FolderItem::Kind::ambiguous) {
    return "trouble";
  }
  if (item.kind != FolderItem::Kind::pair) return "differ";
  return verdict_word(run != nullptr ? run->verdict : Verdict::trouble);
}

// Whether the item's line says something is wrong: all but a pair that
// agrees and whose files pass their own checksums.
bool is_problem(const FolderItem& item, const PairRun* run) {
  if (item.kind != FolderItem::Kind::pair) return true;
  // The null test has to stand first, for the rest reads through `run`.
  return run == nullptr || run->verdict != Verdict::same || run->checksum_failed1 ||
         run->checksum_failed2;
}

std::vector<PageCount> counts_of(const FolderTotals& t) {
  std::vector<PageCount> counts{{"same", t.same}, {"differ", t.differ}};
  if (t.checksums) counts.push_back({"checksum failed (files)", t.checksum_failed});
  counts.push_back({"only in one tree", t.only_in_1 + t.only_in_2});
  // Pairs that could not be compared and paths the walk had trouble with become one figure: 2 and
  // 1 show as 3.
  counts.push_back({"trouble", t.trouble + t.walk_trouble});
  counts.push_back({"skipped", t.skipped});
  return counts;
}

}  // namespace

// The closing hyphen keeps prefixes apart: without it, "pair-1" followed by "2" would equal
// "pair-12".
std::string folder_html_id(std::size_t index) { return "pair-" + std::to_string(index) + "-"; }

FolderHtml::FolderHtml(ReportFile page, const std::string& folder1, const std::string& folder2)
    : page_(std::move(page),
            {.lang = "ja",
             .title = "Wavtwin report: " + shown_name(folder1) + " / " + shown_name(folder2),
             .heading = "Wavtwin report",
             .intro = "folder 1: " + html_text(shown_name(folder1)) +
                      "<br>folder 2: " + html_text(shown_name(folder2)),
             .style = section_style,
             .table_heading = "Every path",
             .table_class = "pairs",
             .sections = true}) {}

void FolderHtml::add(std::size_t index, const FolderItem& item, const PairRun* run) {
  const std::string path = item.path.empty() ? "." : shown_name(item.path);
  // The link and the section both hang on this one test, so no link is left without its target.
  const bool has_section = run != nullptr && run->verdict == Verdict::differ && !run->html.empty();
  std::string shown_path = html_text(path + second_name(item));
  if (has_section) {
    shown_path = "<a href=\"#" + folder_html_id(index) + "\">" + shown_path + "</a>";
  }
  // The word goes in unescaped because item_word returns only fixed words without markup
  // characters; paths and details come from outside and need html_text.
  page_.add_row("<tr><td class=\"" + cell_class(item, run) + "\">" + item_word(item, run) +
                "</td><td>" + shown_path + "</td><td>" + html_text(item_details(item, run)) +
                "</td></tr>\n");
  if (is_problem(item, run)) page_.add_problem(item_line(item, run));
  if (has_section) {
    // `run->html` is markup already, so escaping it here would show its tags as text.
    page_.add_section("<section class=\"pair\" id=\"" + folder_html_id(index) + "\"><h2>" +
                      html_text(path) + "</h2>\n" + run->html + "</section>\n");
  }
}

bool FolderHtml::finish(const FolderTotals& totals, bool interrupted) {
  return page_.finish(counts_of(totals), hours_text(totals.seconds) + " hours of audio compared.",
                      totals_line(totals), interrupted);
}

}  // namespace wavtwin
