// The standard streams as the command line writes to them: whether one is a
// terminal (a console on Windows), and text written so that a terminal
// shows it and a file or pipe gets the UTF-8 bytes with LF line ends.
#pragma once

#include <cstddef>
#include <cstdio>

namespace wavtwin {

// Once at start-up, before anything is written: a reader that went away is
// a write error, not a signal, and line ends are written as they are.
void prepare_standard_streams();

bool is_terminal(std::FILE* stream);

// Writes `size` bytes of UTF-8 text; false when the write failed (errno
// says why). A console gets the text as UTF-16, so that any script shows.
bool write_text(std::FILE* stream, const char* text, std::size_t size);

}  // namespace wavtwin
