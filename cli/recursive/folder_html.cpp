#include "cli/recursive/folder_html.h"

#include <utility>

#include "cli/recursive/shown_name.h"
#include "report/html_report.h"

namespace wavtwin {

namespace {

const char* const table_style = R"(
table.pairs { border-collapse: collapse; margin: 8px 0; }
table.pairs th, table.pairs td { border: 1px solid #ccc; padding: 2px 8px; text-align: left; }
table.counts th, table.counts td { padding: 2px 8px; text-align: left; }
table.counts td { text-align: right; }
section.pair { border-top: 2px solid #999; margin-top: 24px; }
)";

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
  return run == nullptr || run->verdict != Verdict::same || run->checksum_failed1 ||
         run->checksum_failed2;
}

std::string counts_table(const FolderTotals& t) {
  const auto row = [](const char* label, std::int64_t n) {
    return std::string("<tr><th>") + label + "</th><td>" + std::to_string(n) + "</td></tr>";
  };
  std::string out = "<table class=\"counts\">";
  out += row("same", t.same);
  out += row("differ", t.differ);
  if (t.checksums) out += row("checksum failed (files)", t.checksum_failed);
  out += row("only in one tree", t.only_in_1 + t.only_in_2);
  out += row("trouble", t.trouble + t.walk_trouble);
  out += row("skipped", t.skipped);
  return out + "</table>\n<p>" + hours_text(t.seconds) + " hours of audio compared.</p>\n";
}

}  // namespace

std::string folder_html_id(std::size_t index) { return "pair-" + std::to_string(index) + "-"; }

FolderHtml::FolderHtml(ReportFile page, const std::string& folder1, const std::string& folder2)
    : page_(std::move(page),
            {.lang = "ja",
             .title = "Wavtwin report: " + shown_name(folder1) + " / " + shown_name(folder2),
             .heading = "Wavtwin report",
             .intro = "folder 1: " + html_text(shown_name(folder1)) +
                      "<br>folder 2: " + html_text(shown_name(folder2)),
             .style = table_style,
             .table_heading = "Every path",
             .table_class = "pairs",
             .sections = true}) {}

void FolderHtml::add(std::size_t index, const FolderItem& item, const PairRun* run) {
  const std::string path = item.path.empty() ? "." : shown_name(item.path);
  const bool has_section = run != nullptr && run->verdict == Verdict::differ && !run->html.empty();
  std::string shown_path = html_text(path + second_name(item));
  if (has_section) {
    shown_path = "<a href=\"#" + folder_html_id(index) + "\">" + shown_path + "</a>";
  }
  page_.add_row("<tr><td class=\"" + cell_class(item, run) + "\">" + item_word(item, run) +
                "</td><td>" + shown_path + "</td><td>" + html_text(item_details(item, run)) +
                "</td></tr>\n");
  if (is_problem(item, run)) page_.add_problem(item_line(item, run));
  if (has_section) {
    page_.add_section("<section class=\"pair\" id=\"" + folder_html_id(index) + "\"><h2>" +
                      html_text(path) + "</h2>\n" + run->html + "</section>\n");
  }
}

bool FolderHtml::finish(const FolderTotals& totals, bool interrupted) {
  return page_.finish(counts_table(totals), totals_line(totals), interrupted);
}

}  // namespace wavtwin
