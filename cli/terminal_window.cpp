#include "cli/terminal_window.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cli/exit_status.h"

void write_line(std::FILE* stream, const std::string& line) {
  const bool written = std::fwrite(line.data(), 1, line.size(), stream) == line.size() &&
                       std::fputc('\n', stream) != EOF && std::fflush(stream) == 0;
  if (written) return;
  if (errno != EPIPE) std::fprintf(stderr, "wavtwin-cli: write error: %s\n", std::strerror(errno));
  std::_Exit(exit_trouble);
}

void TerminalWindow::add_line(const std::string& line) { write_line(out_, line); }

void TerminalWindow::message_box(const std::string& text, const std::string& /*caption*/,
                                 int /*flags*/) {
  write_line(err_, text);
}
