#include "platform/terminal.h"

#include <unistd.h>

#include <csignal>

namespace wavtwin {

void prepare_standard_streams() {
  // A closed pipe is a reader that has seen enough, not an error worth a
  // signal's noise in a script.
  std::signal(SIGPIPE, SIG_IGN);
}

bool is_terminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

bool write_text(std::FILE* stream, const char* text, std::size_t size) {
  return std::fwrite(text, 1, size, stream) == size;
}

}  // namespace wavtwin
