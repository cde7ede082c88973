#include "cli/progress_writer.h"

#include "platform/terminal.h"

namespace wavtwin {

namespace {

// "\r" goes back to the start of the line, "ESC [K" clears it from there.
constexpr const char* clear_line = "\r\x1b[K";

}  // namespace

ProgressWriter::ProgressWriter(std::FILE* stream, bool wanted, Redraw redraw)
    : stream_(wanted && stream != nullptr && is_terminal(stream) ? stream : nullptr),
      redraw_(redraw) {}

void ProgressWriter::show(const std::string& text) {
  if (stream_ == nullptr) return;
  if (redraw_ == Redraw::clear_first) {
    std::fprintf(stream_, "%s%s", clear_line, text.c_str());
  } else {
    std::fprintf(stream_, "\r%s\x1b[K", text.c_str());
  }
  std::fflush(stream_);
  shown_ = true;
}

void ProgressWriter::erase() {
  if (stream_ == nullptr || !shown_) return;
  std::fputs(clear_line, stream_);
  std::fflush(stream_);
  shown_ = false;
}

}  // namespace wavtwin
