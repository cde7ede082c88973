#include "cli/progress_line.h"

#include <unistd.h>

#include <cinttypes>

namespace wavtwin {

namespace {

constexpr auto redraw_every = std::chrono::milliseconds(200);

// "\r" goes back to the start of the line, "ESC [K" clears it from there.
constexpr const char* clear_line = "\r\x1b[K";

}  // namespace

std::string progress_text(const RunProgressFacts& facts, double seconds) {
  const double done =
      facts.frames_total > 0 ? static_cast<double>(facts.frames_done) / facts.frames_total : 1.0;
  const double mb_per_s = seconds > 0 ? facts.bytes_read / seconds / 1e6 : 0;
  char text[160];
  int length =
      std::snprintf(text, sizeof text, "%" PRIu64 " / %" PRIu64 " frames (%.0f%%), %.0f MB/s",
                    facts.frames_done, facts.frames_total, done * 100, mb_per_s);
  if (done > 0 && done < 1 && length > 0 && static_cast<std::size_t>(length) < sizeof text) {
    const auto left = static_cast<long long>(seconds * (1 - done) / done + 0.5);
    std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length),
                  ", %lld:%02lld left", left / 60, left % 60);
  }
  return text;
}

ProgressLine::ProgressLine(std::FILE* out, std::FILE* err)
    : out_(out),
      err_(err),
      drawn_on_terminal_(isatty(fileno(err)) == 1),
      shares_terminal_(drawn_on_terminal_ && isatty(fileno(out)) == 1) {}

void ProgressLine::advanced(const RunProgressFacts& facts) {
  if (!drawn_on_terminal_) return;
  const Clock::time_point now = Clock::now();
  if (now < next_draw_) return;
  next_draw_ = now + redraw_every;
  if (shares_terminal_) std::fflush(out_);
  const double seconds = std::chrono::duration<double>(now - start_).count();
  std::fprintf(err_, "%s%s", clear_line, progress_text(facts, seconds).c_str());
  std::fflush(err_);
  shown_ = true;
}

void ProgressLine::erase() {
  if (!shown_) return;
  std::fputs(clear_line, err_);
  std::fflush(err_);
  shown_ = false;
}

void ProgressAwareWindow::add_line(const std::string& line) {
  if (line_.shares_terminal()) line_.erase();
  inner_.add_line(line);
}

void ProgressAwareWindow::message_box(const std::string& text, const std::string& caption,
                                      int flags) {
  line_.erase();
  inner_.message_box(text, caption, flags);
}

}  // namespace wavtwin
