// The lines of folder mode on standard output: one for each item, in the
// order of the paths, then the totals. Each line starts with a word padded
// to ten columns (`same`, `differ`, `trouble`, `skipped`, `only in 1`,
// `only in 2`, `total`, `interrupted`), then the path as shown_name shows
// it, then, after two spaces, what there is to say. README and the manual
// page describe the format; scripts rely on it.
#pragma once

#include <cstdint>
#include <string>

#include "cli/recursive/folder_items.h"
#include "cli/recursive/pair_run.h"

namespace wavtwin {

struct FolderTotals {
  std::int64_t pairs = 0;
  std::int64_t same = 0;
  std::int64_t differ = 0;
  std::int64_t trouble = 0;  // pairs that could not be compared
  std::int64_t only_in_1 = 0;
  std::int64_t only_in_2 = 0;
  std::int64_t skipped = 0;
  std::int64_t walk_trouble = 0;
  // With --any-format: the files that failed their own checksum, said in
  // the totals line.
  bool checksums = false;
  std::int64_t checksum_failed = 0;
  double seconds = 0;  // of audio compared in all pairs
};

// `run` is the pair's run, null for the other kinds.
void count_item(FolderTotals& totals, const FolderItem& item, const PairRun* run);
std::string item_line(const FolderItem& item, const PairRun* run);
// The parts of that line: its first word, and what follows the path.
std::string item_word(const FolderItem& item, const PairRun* run);
std::string item_details(const FolderItem& item, const PairRun* run);
// "checksum failed in 1", "in 2", "in 1 and 2"; "" when none failed.
std::string checksum_note(const PairRun& run);
// After the path of a pair whose file in tree 2 has another extension:
// "  in 2: " and that file's path; else "".
std::string second_name(const FolderItem& item);
std::string totals_line(const FolderTotals& totals);
// A line's first word padded to its column (or one space past a longer
// word), for every mode that prints lines of this layout.
std::string padded(const std::string& word, std::size_t column = 10);
// Hours to the hundredth, for the totals line.
std::string hours_text(double seconds);
std::string interrupted_line(std::int64_t done, std::int64_t total);

// A pair's log below its line: every line indented by four spaces, empty
// lines kept empty, so that no log line can pass for an item's line.
std::string indented_log(const std::string& log);

// 0 when every pair agrees, no file failed its own checksum and nothing was
// one-sided or skipped, 2 when a pair or the walk had trouble, else 1.
int folder_exit_status(const FolderTotals& totals);

const char* verdict_word(Verdict verdict);

}  // namespace wavtwin
