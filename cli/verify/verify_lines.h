// The lines of --verify on standard output, in folder mode's layout: one
// for each item, its word padded to twelve columns (`ok`, `no checksum`,
// `damaged`, `unreadable`; with --against also `differs`, `missing`,
// `not in the list`; `skipped` and `trouble` for the walk), then the path as
// shown_name shows it, then, after two spaces, what there is to say; then
// the totals. README and the manual page describe the format.
#pragma once

#include <cstdint>
#include <string>

#include "cli/verify/file_check.h"
#include "cli/verify/verify_items.h"

namespace wavtwin {

enum class Outcome {
  ok,
  no_checksum,
  damaged,
  unreadable,
  differs,
  missing,
  not_listed,
  skipped,
  walk_trouble
};

// `check` is the file's, for the kind `file`, and ignored for the others.
Outcome outcome_of(const VerifyItem& item, const FileCheck& check);
const char* outcome_word(Outcome outcome);
// The JSON's name of it: the word with '_' for its spaces.
std::string outcome_name(Outcome outcome);
std::string verify_details(const VerifyItem& item, const FileCheck& check);
std::string verify_line(const VerifyItem& item, const FileCheck& check);

struct VerifyTotals {
  bool against = false;  // --against: its counts are said
  std::int64_t files = 0;
  std::int64_t ok = 0;
  std::int64_t no_checksum = 0;
  std::int64_t damaged = 0;
  std::int64_t unreadable = 0;
  std::int64_t differs = 0;
  std::int64_t missing = 0;
  std::int64_t not_listed = 0;
  std::int64_t skipped = 0;
  std::int64_t walk_trouble = 0;
  std::int64_t list_errors = 0;  // the list's lines that could not be read
  double seconds = 0;            // of audio read
};

void count_outcome(VerifyTotals& totals, Outcome outcome, const FileCheck& check);
std::string verify_totals_line(const VerifyTotals& totals);

// 0 when nothing is wrong, 2 when a file could not be read, the walk had
// trouble or the list has errors, else 1.
int verify_exit_status(const VerifyTotals& totals);

}  // namespace wavtwin
