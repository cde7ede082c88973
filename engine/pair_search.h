// The second half of the resynchronisation search: a corrupted stretch of i
// frames followed by a drop of j - i frames in either file. Finds the same
// pair as trying every (i, j) in order would (smallest i, then smallest j,
// then file 1's drop before file 2's) without trying them all: the 16-frame
// spans of both streams are indexed by key, and only spans with equal
// keys are compared byte for byte.
#pragma once

#include <cstdint>

#include "engine/resync_finding.h"
#include "engine/span_index.h"

namespace wavtwin {

// Where the search looks: the differing frames of both streams and how many
// offsets (1 to `offsets` frames on) it may try. Every 16-frame span that
// starts at one of those offsets lies inside its buffer.
struct SearchReach {
  const unsigned char* pos1;
  const unsigned char* pos2;
  std::int64_t frame_bytes;
  std::int64_t offsets;
};

// Spans are first told apart by a quick key of a few of their bytes. When
// more than `quick_key_misses` spans with equal quick keys turn out to
// differ (data built to look alike), the search carries on with a hash of
// every byte of every span instead. A negative limit starts with those.
// Neither choice changes the finding, only the time it takes.
std::int64_t default_quick_key_misses(std::int64_t offsets);

// The indexes of a search, kept by its caller for the next: a run owns one
// and hands it to each of its searches in turn. What a search finds never
// depends on what the memory held before.
struct SearchMemory {
  span_index::IndexMemory index1;
  span_index::IndexMemory index2;
  span_index::WordTable words1;
  span_index::WordTable words2;
};

// The finding with the smallest i, then the smallest j, a corrupted stretch
// with file 1's drop before one with file 2's; not_found when no pair agrees.
ResyncFinding find_corruption_and_drop(const SearchReach& reach, std::int64_t quick_key_misses,
                                       SearchMemory& memory);

}  // namespace wavtwin
