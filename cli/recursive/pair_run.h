// The one place where folder mode meets the comparison run: one pair in,
// a plain struct out. Everything else in cli/recursive/ works on PairRun and
// knows nothing of how the run reports itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/machine_cores.h"

namespace wavtwin {

enum class Verdict { same, differ, trouble };

struct PairRunWants {
  bool any_format = false;           // by decoded samples, as with --any-format
  unsigned cores = machine_cores();  // its share of the machine's
  bool log = false;                  // the whole log text
  bool json = false;                 // the pair's --json document
  bool html = false;                 // the pair's section of the HTML report
  std::string html_id_prefix;        // for the ids in that section
  // Asked as the run goes on; once false the run stops and its PairRun is
  // trouble, for a pair that will never be printed (empty: never).
  std::function<bool()> keep_going;
};

struct PairRun {
  Verdict verdict = Verdict::trouble;
  std::int64_t compared = 0;
  std::int64_t differences = 0;
  std::int64_t dropped = 0;
  std::int64_t not_compared = 0;  // of whichever file was longer
  double seconds = 0;             // of audio compared: the frames compared at file 1's rate
  // The file of tree 1 (2) failed its own checksum.
  bool checksum_failed1 = false;
  bool checksum_failed2 = false;
  std::string box_text;  // why the run ended early (trouble)
  std::string log;       // when wanted: every log line, each ending in \n
  std::string json;      // when wanted: the document `--json` gives for the pair
  std::string html;      // when wanted: the pair's section as the HTML report shows it
};

// Compares file1 with file2 exactly as `wavtwin-cli FILE1 FILE2` does (with
// --any-format when `wants.any_format`).
// Safe to call from several threads at once.
PairRun run_pair(const std::string& file1, const std::string& file2, const PairRunWants& wants);

}  // namespace wavtwin
