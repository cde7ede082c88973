#include "cli/report_window.h"

#include <utility>

void ReportWindow::add_line(const std::string& line) {
  if (show_log_) terminal_.add_line(line);
  lines_.push_back(line);
}

void ReportWindow::message_box(const std::string& text, const std::string& caption, int flags) {
  terminal_.message_box(text, caption, flags);
  box_text_ = text;
}

std::vector<std::string> ReportWindow::take_lines() { return std::exchange(lines_, {}); }
