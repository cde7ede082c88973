#include "cli/recursive/terminal_progress.h"

#include <unistd.h>

namespace wavtwin {

TerminalProgress terminal_progress(std::FILE* stream, bool wanted) {
  const bool terminal = wanted && stream != nullptr && isatty(fileno(stream)) == 1;
  return {terminal ? stream : nullptr, false};
}

void show_progress(TerminalProgress& progress, const std::string& text) {
  if (progress.stream == nullptr) return;
  // \r, the text, then erase to the end of the line: a shorter text leaves
  // nothing of a longer one behind.
  std::fprintf(progress.stream, "\r%s\033[K", text.c_str());
  std::fflush(progress.stream);
  progress.shown = true;
}

void erase_progress(TerminalProgress& progress) {
  if (progress.stream == nullptr || !progress.shown) return;
  std::fputs("\r\033[K", progress.stream);
  std::fflush(progress.stream);
  progress.shown = false;
}

}  // namespace wavtwin
