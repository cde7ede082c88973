// What the samples around one difference say beyond where it lies: which
// channels differ and by how much, whether a corrupted stretch is a dropout
// to silence, what the frames that only one file holds are, and, where no
// agreement was found, which simple change turns file 1 into file 2.
//
// Everything here works over plain inputs: the bytes of each file's frames
// that the run holds at the difference and the layout of their samples.
// Levels are in dB relative to full scale, the largest magnitude of the
// format: 2^(bits - 1) for integers (32768 for 16 bits, so the most negative
// sample is at 0 dBFS), 1.0 for floats.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/resync_finding.h"
#include "engine/run_events.h"
#include "report/pcm_samples.h"

namespace wavtwin {

// Whole frames of one file, the first of them frame `first_frame`.
struct HeldFrames {
  std::span<const unsigned char> bytes;
  std::int64_t first_frame = 0;
};

// Both files' frames held at a difference, which lies at frame `at[0]` of
// file 1 and `at[1]` of file 2.
struct DifferenceFrames {
  HeldFrames files[2];
  std::int64_t at[2] = {0, 0};
};

struct SampleFormat {
  PcmLayout layout = PcmLayout::signed16;
  int channels = 0;
  // Integers: the bits of the file's own samples, fewer than the layout's
  // where decoded samples sit in the top bits of 32-bit words; 0 for floats.
  int bits = 0;
  bool big_endian = false;  // held as a big-endian file stores them
};

// The format of the samples as the run holds them, when the analysis can
// decode them: integer PCM of 8 to 32 bits and IEEE floats, from either
// reader, with the same format tag in both files.
std::optional<SampleFormat> analysis_format(const FormatsAccepted& formats);

// nan_or_infinity outweighs the others: a sample that is no number at all
// is neither silence nor sound of a level.
enum class StretchKind { zeroed_in_file1, zeroed_in_file2, nan_or_infinity, other };
enum class OnlyInOneKind { silence, repeat, other };

// The frames that one file holds and the other lacks.
struct OnlyInOne {
  OnlyInOneKind kind = OnlyInOneKind::other;
  std::vector<std::optional<double>> peak_dbfs;  // per channel; empty for a silent one
};

// What file 2 is, from the mismatch on, in terms of file 1: file 2's
// channel k is file 1's channel map[k], times one factor (its sign the
// polarity), plus one offset, rounded to `bits` bits. `unrelated` when no
// such change explains file 2.
struct Relation {
  bool unrelated = false;
  bool polarity_inverted = false;
  std::vector<int> map;             // 1-based; empty unless the channels moved
  std::optional<double> gain_db;    // of the factor's magnitude, to 0.01 dB
  std::optional<double> dc_offset;  // fraction of full scale, to 7 significant digits
  std::optional<int> bits;          // requantized to this many bits
  bool dithered = false;            // with bits: noise of a couple of its steps added first
};

struct DifferenceAnalysis {
  bool integers = true;                 // peak_difference in steps of the file's own samples
  std::vector<int> channels_differing;  // 1-based
  // Per channel, over the corrupted stretch (for not_found over the frames
  // compared from the mismatch on); empty for a channel that does not differ
  // and for one whose only differences are NaNs, which have no size; an
  // infinity against anything else is an infinite peak.
  std::vector<std::optional<double>> peak_difference;
  std::vector<std::optional<double>> peak_dbfs;
  std::optional<StretchKind> kind;       // a corrupted stretch
  std::optional<OnlyInOne> only_in_one;  // a drop
  std::optional<Relation> relation;      // not_found, up to 16 channels
};

DifferenceAnalysis analyse_difference(const DifferenceFrames& frames, const ResyncFinding& finding,
                                      const SampleFormat& format);

}  // namespace wavtwin
