/*
 * Log lines and boxes become single lines on C streams, and the first failed log write shuts the
 * log for good.
 */
#include "cli/report_window.h"

#include <cerrno>

#include "cli/terminal_window.h"

namespace wavtwin {

void ReportWindow::add_line(const std::string& line) {
  if (log_ == nullptr || log_error_ != 0) return;
  const bool written = std::fwrite(line.data(), 1, line.size(), log_) == line.size() &&
                       std::fputc('\n', log_) != EOF && std::fflush(log_) == 0;
  // EIO stands in when errno is 0, since 0 would mean no failure.
  if (!written) log_error_ = errno != 0 ? errno : EIO;
}

void ReportWindow::message_box(const std::string& text, const std::string& /*caption*/,
                               int /*flags*/) {
  write_line(err_, text);
}

}  // namespace wavtwin
