#include "cli/recursive/folder_html.h"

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

FolderHtml::FolderHtml(std::FILE* page, const std::string& folder1, const std::string& folder2)
    : page_(page), problems_(std::tmpfile()), rows_(std::tmpfile()), sections_(std::tmpfile()) {
  if (problems_ == nullptr || rows_ == nullptr || sections_ == nullptr) failed_ = true;
  put(page_,
      "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\"><title>Wavtwin "
      "report: " +
          html_text(shown_name(folder1)) + " / " + html_text(shown_name(folder2)) +
          "</title><style>" + html_report_style() + table_style +
          "</style></head><body>\n<h1>Wavtwin report</h1><p>folder 1: " +
          html_text(shown_name(folder1)) + "<br>folder 2: " + html_text(shown_name(folder2)) +
          "</p>\n");
}

FolderHtml::~FolderHtml() {
  for (std::FILE* f : {problems_, rows_, sections_}) {
    if (f != nullptr) std::fclose(f);
  }
}

void FolderHtml::copy_in(std::FILE* from) {
  if (from == nullptr || failed_) return;
  std::rewind(from);
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, from)) > 0;) {
    if (std::fwrite(buffer, 1, n, page_) != n) failed_ = true;
  }
  if (std::ferror(from)) failed_ = true;
}

void FolderHtml::put(std::FILE* stream, const std::string& text) {
  if (failed_ || stream == nullptr) return;
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size()) failed_ = true;
}

void FolderHtml::add(std::size_t index, const FolderItem& item, const PairRun* run) {
  const std::string path = item.path.empty() ? "." : shown_name(item.path);
  const bool has_section = run != nullptr && run->verdict == Verdict::differ && !run->html.empty();
  std::string shown_path = html_text(path + second_name(item));
  if (has_section) {
    shown_path = "<a href=\"#" + folder_html_id(index) + "\">" + shown_path + "</a>";
  }
  const std::string row = "<tr><td class=\"" + cell_class(item, run) + "\">" +
                          item_word(item, run) + "</td><td>" + shown_path + "</td><td>" +
                          html_text(item_details(item, run)) + "</td></tr>\n";
  put(rows_, row);
  if (is_problem(item, run))
    put(problems_, "<li><code>" + html_text(item_line(item, run)) + "</code></li>\n");
  if (has_section) {
    put(sections_, "<section class=\"pair\" id=\"" + folder_html_id(index) + "\"><h2>" +
                       html_text(path) + "</h2>\n" + run->html + "</section>\n");
  }
}

bool FolderHtml::finish(const FolderTotals& totals, bool interrupted) {
  put(page_, counts_table(totals));
  const bool any_problem = problems_ != nullptr && std::ftell(problems_) > 0;
  put(page_,
      any_problem ? "<h2>Problems</h2>\n<ul class=\"problems\">\n" : "<p>No problems.</p>\n");
  copy_in(problems_);
  if (any_problem) put(page_, "</ul>\n");
  put(page_,
      "<h2>Every path</h2>\n<table "
      "class=\"pairs\"><tr><th>result</th><th>path</th><th></th></tr>\n");
  copy_in(rows_);
  put(page_, "</table>\n<p class=\"result\">" + html_text(totals_line(totals)) +
                 (interrupted ? " (interrupted)" : "") + "</p>\n");
  copy_in(sections_);
  put(page_, "</body></html>\n");
  return !failed_;
}

}  // namespace wavtwin
