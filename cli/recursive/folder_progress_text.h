// The text of the progress line that folder mode keeps on a terminal's
// standard error (drawn by cli/progress_writer).
#pragma once

#include <cstdint>
#include <string>

namespace wavtwin {

struct ProgressFacts {
  std::int64_t done = 0;  // pairs compared and printed
  std::int64_t total = 0;
  std::uint64_t bytes_done = 0;  // of the pairs delivered, both files
  std::uint64_t bytes_total = 0;
  double seconds = 0;           // since the comparisons began
  const char* items = "pairs";  // what `done` and `total` count
};

// "12/340 pairs, 48 of 1210 MB, 0:42 left"; the time left is guessed from
// the bytes done so far, and is left out until there are some.
std::string folder_progress_text(const ProgressFacts& facts);

}  // namespace wavtwin
