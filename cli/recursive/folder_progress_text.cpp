/*
 * Builds the progress line's text purely from the facts handed in, keeping no state and drawing
 * nothing.
 */
#include "cli/recursive/folder_progress_text.h"

#include <cmath>

namespace wavtwin {

std::string folder_progress_text(const ProgressFacts& f) {
  const auto megabytes = [](std::uint64_t bytes) { return std::to_string(bytes / 1000000); };
  std::string text = std::to_string(f.done) + "/" + std::to_string(f.total) + " " + f.items + ", " +
                     megabytes(f.bytes_done) + " of " + megabytes(f.bytes_total) + " MB";
  if (f.bytes_done > 0 && f.bytes_done < f.bytes_total && f.seconds > 0) {
    const double rate = static_cast<double>(f.bytes_done) / f.seconds;
    // With 48 of 1210 MB done in 2 s, 1162 MB at 24 MB/s is 48.4 s, rounded up to 0:49. Rounding
    // up never shows 0:00 while bytes remain.
    const auto left = static_cast<std::int64_t>(
        std::ceil(static_cast<double>(f.bytes_total - f.bytes_done) / rate));
    const std::int64_t seconds = left % 60;
    text += ", " + std::to_string(left / 60) + (seconds < 10 ? ":0" : ":") +
            std::to_string(seconds) + " left";
  }
  return text;
}

}  // namespace wavtwin
