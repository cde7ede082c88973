#include "cli/terminal_window.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cli/exit_status.h"

namespace wavtwin {

namespace {

[[noreturn]] void write_failed() {
  tell_write_error(errno);
  std::_Exit(exit_trouble);
}

}  // namespace

void tell_write_error(int error) {
  if (error != EPIPE) std::fprintf(stderr, "wavtwin-cli: write error: %s\n", std::strerror(error));
}

void put_line(std::FILE* stream, const std::string& line) {
  const bool written = std::fwrite(line.data(), 1, line.size(), stream) == line.size() &&
                       std::fputc('\n', stream) != EOF;
  if (!written) write_failed();
}

void flush_stream(std::FILE* stream) {
  if (std::fflush(stream) != 0) write_failed();
}

void write_line(std::FILE* stream, const std::string& line) {
  put_line(stream, line);
  flush_stream(stream);
}

void TerminalWindow::add_line(const std::string& line) { put_line(out_, line); }

void TerminalWindow::process_messages() { flush_stream(out_); }

void TerminalWindow::message_box(const std::string& text, const std::string& /*caption*/,
                                 int /*flags*/) {
  flush_stream(out_);
  write_line(err_, text);
}

void TerminalWindow::flush() { flush_stream(out_); }

}  // namespace wavtwin
