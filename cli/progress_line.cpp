/*
 * Draws a run's progress on a terminal and clears it before other output. The run reports its
 * advance often; a clock check lets a drawing through only after the first second and then at most
 * every 200 ms. The window wrapper erases the line before passing log lines and boxes on.
 */
#include "cli/progress_line.h"

#include <cinttypes>
#include <utility>

#include "platform/terminal.h"

namespace wavtwin {

namespace {

constexpr auto redraw_every = std::chrono::milliseconds(200);
constexpr auto first_draw_after = std::chrono::seconds(1);

}  // namespace

std::string run_progress_text(const RunProgressFacts& facts, double seconds) {
  // An empty run counts as done, which avoids dividing by zero.
  const double done =
      facts.frames_total > 0 ? static_cast<double>(facts.frames_done) / facts.frames_total : 1.0;
  const double mb_per_s = seconds > 0 ? facts.bytes_read / seconds / 1e6 : 0;
  char text[160];
  int length =
      std::snprintf(text, sizeof text, "%" PRIu64 " / %" PRIu64 " frames (%.0f%%), %.0f MB/s",
                    facts.frames_done, facts.frames_total, done * 100, mb_per_s);
  if (done > 0 && done < 1 && length > 0 && static_cast<std::size_t>(length) < sizeof text) {
    // Assumes a steady pace and rounds to whole seconds: 30 s at 25% gives 30 * 0.75 / 0.25 = 90,
    // shown as "1:30 left".
    const auto left = static_cast<long long>(seconds * (1 - done) / done + 0.5);
    std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length),
                  ", %lld:%02lld left", left / 60, left % 60);
  }
  return text;
}

ProgressLine::ProgressLine(std::FILE* out, std::FILE* err, ProgressClock clock)
    : out_(out),
      writer_(err, true, Redraw::clear_first),
      shares_terminal_(writer_.on_terminal() && is_terminal(out)),
      clock_(std::move(clock)),
      start_(clock_()),
      next_draw_(start_ + first_draw_after) {}

void ProgressLine::advanced(const RunProgressFacts& facts) {
  if (!writer_.on_terminal()) return;
  const TimePoint now = clock_();
  if (now < next_draw_) return;
  next_draw_ = now + redraw_every;
  if (shares_terminal_) std::fflush(out_);
  writer_.show(run_progress_text(facts, std::chrono::duration<double>(now - start_).count()));
}

void ProgressAwareWindow::add_line(const std::string& line) {
  // A log sent elsewhere cannot mix with the line, so it stays.
  if (line_ != nullptr && line_->shares_terminal()) line_->erase();
  inner_.add_line(line);
}

void ProgressAwareWindow::message_box(const std::string& text, const std::string& caption,
                                      BoxIcon icon) {
  if (line_ != nullptr) line_->erase();
  inner_.message_box(text, caption, icon);
}

}  // namespace wavtwin
