// A FLAC file checked on its own: every frame decoded by libFLAC, what its
// error callback reports kept with where it struck, the decoded samples
// hashed in FLAC's layout (decode/flac_md5) for the STREAMINFO's MD5, and
// the frames counted against the STREAMINFO's length. Nothing is judged
// here: the facts go to whoever says what they mean.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decode/flac_md5.h"
#include "platform/file.h"
#include "platform/result.h"

namespace wavtwin {

// One report of libFLAC's error callback.
struct FlacFault {
  std::string what;  // "lost sync", "bad frame header", "frame CRC mismatch", ...
  // Frames (samples of one channel) decoded before it: the first sample of
  // the frame it struck.
  std::uint64_t frame = 0;
  std::uint64_t byte = 0;  // where the decoder stood in the file
  // Whether a frame decoded after it; a fault with none after it lies past
  // the last audio frame.
  bool frames_after = false;
};

struct FlacCheck {
  int channels = 0;
  int bits = 0;
  int sample_rate = 0;
  std::uint64_t declared_frames = 0;  // the STREAMINFO's length; 0 where it gives none
  std::uint64_t frames = 0;           // decoded
  // The first faults, at most `kept_faults` of them, and how many there were.
  std::vector<FlacFault> faults;
  std::uint64_t fault_count = 0;
  Md5Digest stored{};           // all zeros when the encoder stored none
  Md5Digest computed{};         // of the decoded samples in FLAC's layout
  std::uint64_t audio_end = 0;  // the byte after the last audio frame
  std::uint64_t size = 0;       // of the whole file
  // Why the decoder gave up before the end of the file, else "".
  std::string stopped;
  // Whether the stretches on threads held (for the tests: the facts are the
  // same either way).
  bool in_stretches = false;

  static constexpr std::size_t kept_faults = 16;
  bool md5_stored() const { return stored != Md5Digest{}; }
};

// Reads the regular file `file` (its offset left alone) from its start to
// its end. A Failure when it cannot be read or holds no STREAMINFO, with
// the system's or the decoder's words.
//
// With `cores` above 1, stretches of the file are decoded on that many
// threads at once, each by a decoder of its own started at the first frame
// header of its stretch, and hashed in order on the calling thread. That
// way holds only for a file that it finds whole: where a stretch's last
// frame does not end where the next one's first begins, where a decoder
// reports anything, or where the frames or the bytes do not add up, the
// file is read again from its start by one decoder, so the facts are
// always those of one decoder reading it in order.
Result<FlacCheck> flac_verify(const PlatformFile& file, unsigned cores = 1);

}  // namespace wavtwin
