#include "cli/verify/verify_html.h"

#include <utility>

#include "cli/recursive/folder_lines.h"
#include "cli/recursive/shown_name.h"
#include "report/html_report.h"

namespace wavtwin {

namespace {

const char* const table_style = R"(
table.files { border-collapse: collapse; margin: 8px 0; }
table.files th, table.files td { border: 1px solid #ccc; padding: 2px 8px; text-align: left; }
table.counts th, table.counts td { padding: 2px 8px; text-align: left; }
table.counts td { text-align: right; }
td.ok, td.no_checksum { color: #060; }
td.damaged, td.differs, td.missing, td.unreadable, td.walk_trouble { color: #a00; }
)";

bool is_problem(Outcome outcome) {
  return outcome != Outcome::ok && outcome != Outcome::no_checksum;
}

std::string counts_table(const VerifyTotals& t) {
  const auto row = [](const char* label, std::int64_t n) {
    return std::string("<tr><th>") + label + "</th><td>" + std::to_string(n) + "</td></tr>";
  };
  std::string out = "<table class=\"counts\">";
  out += row("files", t.files);
  out += row("ok", t.ok);
  out += row("no checksum", t.no_checksum);
  out += row("damaged", t.damaged);
  out += row("unreadable", t.unreadable);
  if (t.against) {
    out += row("differs", t.differs);
    out += row("missing", t.missing);
    out += row("not in the list", t.not_listed);
    out += row("list errors", t.list_errors);
  }
  out += row("skipped", t.skipped);
  out += row("walk trouble", t.walk_trouble);
  return out + "</table>\n<p>" + hours_text(t.seconds) + " hours of audio read.</p>\n";
}

// The names given, as the page's title and the start of its intro.
std::string named(const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& path : paths) text += (text.empty() ? "" : ", ") + shown_name(path);
  return text;
}

}  // namespace

VerifyHtml::VerifyHtml(ReportFile page, const std::vector<std::string>& paths,
                       const std::optional<std::string>& against)
    : page_(std::move(page),
            {.lang = "en",
             .title = "Wavtwin verify: " + named(paths),
             .heading = "Wavtwin verify",
             .intro = html_text(named(paths)) +
                      (against ? "<br>against " + html_text(shown_name(*against)) : ""),
             .style = table_style,
             .table_heading = "Every file",
             .table_class = "files"}) {}

void VerifyHtml::add(const VerifyItem& item, const FileCheck& check) {
  const Outcome outcome = outcome_of(item, check);
  page_.add_row("<tr><td class=\"" + outcome_name(outcome) + "\">" + outcome_word(outcome) +
                "</td><td>" + html_text(shown_name(item.path)) + "</td><td>" +
                html_text(verify_details(item, check)) + "</td></tr>\n");
  if (is_problem(outcome)) page_.add_problem(verify_line(item, check));
}

bool VerifyHtml::finish(const VerifyTotals& totals, bool interrupted) {
  return page_.finish(counts_table(totals), verify_totals_line(totals), interrupted);
}

}  // namespace wavtwin
