#include "cli/recursive/folder_html.h"

#include "cli/recursive/shown_name.h"
#include "report/html_report.h"

namespace wavtwin {

namespace {

const char* const table_style = R"(
table.pairs { border-collapse: collapse; margin: 8px 0; }
table.pairs th, table.pairs td { border: 1px solid #ccc; padding: 2px 8px; text-align: left; }
section.pair { border-top: 2px solid #999; margin-top: 24px; }
)";

std::string cell_class(const FolderItem& item, const PairRun* run) {
  if (item.kind == FolderItem::Kind::trouble || item.kind == FolderItem::Kind::ambiguous) {
    return "trouble";
  }
  if (item.kind != FolderItem::Kind::pair) return "differ";
  return verdict_word(run != nullptr ? run->verdict : Verdict::trouble);
}

}  // namespace

std::string folder_html_id(std::size_t index) { return "pair-" + std::to_string(index) + "-"; }

FolderHtml::FolderHtml(std::FILE* page, const std::string& folder1, const std::string& folder2)
    : page_(page), sections_(std::tmpfile()) {
  if (sections_ == nullptr) failed_ = true;
  put(page_,
      "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\"><title>Wavtwin "
      "report: " +
          html_text(shown_name(folder1)) + " / " + html_text(shown_name(folder2)) +
          "</title><style>" + html_report_style() + table_style +
          "</style></head><body>\n<h1>Wavtwin report</h1><p>folder 1: " +
          html_text(shown_name(folder1)) + "<br>folder 2: " + html_text(shown_name(folder2)) +
          "</p>\n<table class=\"pairs\"><tr><th>result</th><th>path</th><th></th></tr>\n");
}

FolderHtml::~FolderHtml() {
  if (sections_ != nullptr) std::fclose(sections_);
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
  put(page_, "<tr><td class=\"" + cell_class(item, run) + "\">" + item_word(item, run) +
                 "</td><td>" + shown_path + "</td><td>" + html_text(item_details(item, run)) +
                 "</td></tr>\n");
  if (has_section) {
    put(sections_, "<section class=\"pair\" id=\"" + folder_html_id(index) + "\"><h2>" +
                       html_text(path) + "</h2>\n" + run->html + "</section>\n");
  }
}

bool FolderHtml::finish(const FolderTotals& totals, bool interrupted) {
  put(page_, "</table>\n<p class=\"result\">" + html_text(totals_line(totals)) +
                 (interrupted ? " (interrupted)" : "") + "</p>\n");
  if (sections_ != nullptr && !failed_) {
    std::rewind(sections_);
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, sections_)) > 0;) {
      if (std::fwrite(buffer, 1, n, page_) != n) failed_ = true;
    }
    if (std::ferror(sections_)) failed_ = true;
  }
  put(page_, "</body></html>\n");
  return !failed_;
}

}  // namespace wavtwin
