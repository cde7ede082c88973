// The progress line on a terminal: drawn over itself with a carriage return,
// erased before anything else is written to the terminal, so that standard
// output's lines and the totals never share a line with it.
#pragma once

#include <cstdio>
#include <string>

namespace wavtwin {

struct TerminalProgress {
  std::FILE* stream = nullptr;  // null when there is to be no progress line
  bool shown = false;
};

// A progress line on `stream` when it is a terminal and progress is wanted.
TerminalProgress terminal_progress(std::FILE* stream, bool wanted);
void show_progress(TerminalProgress& progress, const std::string& text);
void erase_progress(TerminalProgress& progress);

}  // namespace wavtwin
