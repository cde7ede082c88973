#include "cli/verify/verify_html.h"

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

}  // namespace

VerifyHtml::VerifyHtml(std::FILE* page, const std::vector<std::string>& paths,
                       const std::optional<std::string>& against)
    : page_(page), problems_(std::tmpfile()), rows_(std::tmpfile()) {
  if (problems_ == nullptr || rows_ == nullptr) failed_ = true;
  std::string named;
  for (const std::string& path : paths) named += (named.empty() ? "" : ", ") + shown_name(path);
  put(page_,
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Wavtwin "
      "verify: " +
          html_text(named) + "</title><style>" + html_report_style() + table_style +
          "</style></head><body>\n<h1>Wavtwin verify</h1><p>" + html_text(named) +
          (against ? "<br>against " + html_text(shown_name(*against)) : "") + "</p>\n");
}

VerifyHtml::~VerifyHtml() {
  for (std::FILE* f : {problems_, rows_}) {
    if (f != nullptr) std::fclose(f);
  }
}

void VerifyHtml::put(std::FILE* stream, const std::string& text) {
  if (failed_ || stream == nullptr) return;
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size()) failed_ = true;
}

void VerifyHtml::copy_in(std::FILE* from) {
  if (from == nullptr || failed_) return;
  std::rewind(from);
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, from)) > 0;) {
    if (std::fwrite(buffer, 1, n, page_) != n) failed_ = true;
  }
  if (std::ferror(from)) failed_ = true;
}

void VerifyHtml::add(const VerifyItem& item, const FileCheck& check) {
  const Outcome outcome = outcome_of(item, check);
  put(rows_, "<tr><td class=\"" + outcome_name(outcome) + "\">" + outcome_word(outcome) +
                 "</td><td>" + html_text(shown_name(item.path)) + "</td><td>" +
                 html_text(verify_details(item, check)) + "</td></tr>\n");
  if (is_problem(outcome)) {
    put(problems_, "<li><code>" + html_text(verify_line(item, check)) + "</code></li>\n");
  }
}

bool VerifyHtml::finish(const VerifyTotals& totals, bool interrupted) {
  put(page_, counts_table(totals));
  const bool any_problem = problems_ != nullptr && std::ftell(problems_) > 0;
  put(page_,
      any_problem ? "<h2>Problems</h2>\n<ul class=\"problems\">\n" : "<p>No problems.</p>\n");
  copy_in(problems_);
  if (any_problem) put(page_, "</ul>\n");
  put(page_,
      "<h2>Every file</h2>\n<table "
      "class=\"files\"><tr><th>result</th><th>path</th><th></th></tr>\n");
  copy_in(rows_);
  put(page_, "</table>\n<p class=\"result\">" + html_text(verify_totals_line(totals)) +
                 (interrupted ? " (interrupted)" : "") + "</p>\n");
  put(page_, "</body></html>\n");
  return !failed_;
}

}  // namespace wavtwin
