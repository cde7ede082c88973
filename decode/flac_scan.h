// One decoding pass over a FLAC file that keeps nothing: how many frames
// its audio frames hold, and where the last one ends. libsndfile stops at
// the first bytes that are not a frame and says only "lost sync", and it
// takes a STREAMINFO without a length for a stream to be held whole; this
// pass tells a tag or junk after the audio from a sync lost between frames,
// and counts a file whose header gives no length. A second short pass looks
// past the length a header gives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file.h"
#include "platform/result.h"

namespace wavtwin {

struct FlacScan {
  std::uint64_t frames = 0;     // decoded frames (samples of one channel) in all audio frames
  std::uint64_t audio_end = 0;  // the byte after the last audio frame
  std::uint64_t size = 0;       // of the whole file
  std::uint64_t trailing_bytes() const { return size - audio_end; }
};

// A regular file (or a pipe's spool) read through `file`, its offset left
// alone. A Failure when no audio frame decodes after a sync was
// lost, when frames decode again after it (a sync lost between frames),
// with the decoder's words, or when the bytes after the last audio frame
// begin as a frame does (a frame cut short or failing its CRC-16). A file
// of no audio frame at all (as ffmpeg writes one for no samples) is one of
// 0 frames.
Result<FlacScan> flac_scan(const PlatformFile& file);

// The same pass, which goes no further than the first damage and says what
// it found up to there: `scan.frames` are those decoded before it, `damage`
// what flac_scan fails with (empty when it would not). A Failure only when
// the file cannot be read or the decoder cannot start.
struct FlacPass {
  FlacScan scan;
  std::string damage;
};
Result<FlacPass> flac_pass(const PlatformFile& file);

// Whether `bytes` begin with a FLAC frame header: its sync code, no
// reserved value, and a CRC-8 that holds. Bytes that do are the start of a
// frame, never a tag or padding.
bool starts_frame_header(const unsigned char* bytes, std::size_t count);

// Frames of audio after the `declared` frames a FLAC's header gives, which a
// decoder that trusts the header never reads: a decoder taken to the last
// declared frame, then on to the end. 0 when there are none, or when the
// file holds fewer than it declares.
Result<std::uint64_t> flac_frames_past_length(const PlatformFile& file, std::uint64_t declared);

// What a FLAC's STREAMINFO says of its samples' checksum: the MD5 of its
// samples (all zeros when the encoder stored none) and their bit depth.
struct FlacStreamInfo {
  std::array<std::uint8_t, 16> md5{};
  int bits_per_sample = 0;
};
Result<FlacStreamInfo> flac_stream_info(const PlatformFile& file);

}  // namespace wavtwin
