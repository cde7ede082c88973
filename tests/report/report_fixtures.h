// Pairs of WAV files for the report tests, each built from one stream of
// non-repeating frames with the faults put where a test wants them.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/wav_fixture.h"

struct Fault {
  enum class Kind {
    file1_lacks,
    file2_lacks,
    corrupt,
    corrupt_then_file1_lacks,
    corrupt_then_file2_lacks
  };
  Kind kind;
  std::size_t at;  // frame of the clean stream where the fault begins
  std::size_t corrupted = 0;
  std::size_t dropped = 0;
};

struct PairPlan {
  std::uint16_t channels = 2;
  std::uint16_t bits_per_sample = 16;
  std::uint16_t format_tag = 1;
  std::size_t frames = 4000;
  std::size_t silence1 = 0;  // leading zero frames
  std::size_t silence2 = 0;
  std::vector<Fault> faults;     // in ascending order of `at`
  std::size_t cut_file2_to = 0;  // when non-zero, file 2 keeps only this many frames
};

struct PairFiles {
  std::string file1;
  std::string file2;
};

PairFiles write_pair(const TempDir& dir, const PairPlan& plan);

// The example pair of `make demo`, written into `dir`.
PairFiles write_example_pair(const TempDir& dir);

// The schema that the README documents.
const nlohmann::json& report_schema();
