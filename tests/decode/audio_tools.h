// Sound files for the --any-format tests, written by the real tools (sox,
// ffmpeg, flac) from sample data that the tests make themselves, and the
// plain 32-bit WAV files that hold the same samples as libsndfile decodes
// them, for the default mode to compare.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/wav_fixture.h"

// Integer samples as a canonical WAV file holds them: little-endian, 8-bit
// ones unsigned, the wider ones signed.
struct Pcm {
  std::uint16_t channels = 2;
  std::uint32_t sample_rate = 44100;
  std::uint16_t bits = 24;
  Bytes samples{};

  std::size_t frame_bytes() const { return std::size_t{channels} * bits / 8; }
  std::size_t frames() const { return samples.size() / frame_bytes(); }
};

// `frames` frames of noise in this layout.
Pcm noise_pcm(std::uint16_t channels, std::uint16_t bits, std::size_t frames,
              std::uint32_t sample_rate = 44100, std::uint32_t seed = 1);

// The same samples with `frames` frames left out from frame `at` on; with
// every byte of `frames` frames changed from `at` on; with `frames` frames
// of silence put in at `at`.
Pcm drop_frames(const Pcm& pcm, std::size_t at, std::size_t frames);
Pcm corrupt_frames(const Pcm& pcm, std::size_t at, std::size_t frames);
Pcm insert_silence(const Pcm& pcm, std::size_t at, std::size_t frames);

// The canonical WAV file of these samples (a 16-byte format chunk).
std::string write_plain_wav(const TempDir& dir, const std::string& name, const Pcm& pcm);

// A canonical 32-bit integer WAV of the samples libsndfile's sf_readf_int
// gives for `pcm`: each one in the top bits of a 32-bit word, 8-bit ones
// made signed first.
std::string write_int32_wav(const TempDir& dir, const std::string& name, const Pcm& pcm);

// Runs a program found on the PATH; status 127 when there is none.
ProcessResult run_tool(const std::vector<std::string>& args);
// The same, throwing with the program's own words when it fails.
void must_run(const std::vector<std::string>& args);

// ffmpeg with its banner and chatter off, writing over `out`.
std::vector<std::string> ffmpeg_args(const std::string& in, std::vector<std::string> options,
                                     const std::string& out);

// Whether this ffmpeg has an encoder of this name.
bool ffmpeg_encodes(const std::string& encoder);

// The four-character ids of a RIFF or RF64 file's top-level chunks, in order.
std::vector<std::string> riff_chunk_ids(const Bytes& file);

// The format tag of a RIFF file's format chunk; 0 without one.
std::uint16_t wav_format_tag(const Bytes& file);

// The same RIFF file with its chunk `id` moved to the front, before the
// format chunk.
Bytes chunk_moved_first(const Bytes& file, const std::string& id);

// The same FLAC file with another length in its STREAMINFO block.
Bytes with_total_frames(Bytes flac, std::uint64_t frames);

// The same FLAC file with another MD5 in its STREAMINFO block (all zeros:
// none stored), its samples untouched.
Bytes with_stored_md5(Bytes flac, const Bytes& md5);

// A FLAC file of 16-bit samples, written by `flac` with verbatim subframes
// only, in frames of 4096 samples: its sample bytes lie in the frames as
// they are, so that some can be changed in place.
std::string write_verbatim_flac(const TempDir& dir, const std::string& name, const Pcm& pcm);

// A FLAC file of these samples (of 16 bits or more) as `flac` writes it to
// a pipe from raw samples on its input: its STREAMINFO gives no length and no MD5, and its
// frames hold 4096 samples.
std::string write_piped_flac(const TempDir& dir, const std::string& name, const Pcm& pcm);

// That file with `count` sample bytes of its frame `frame` (from 0) changed
// in place. With `fix_crc` the frame's CRC-16 is made right again, so that
// the decoder takes the changed samples as they are (bit rot that a frame's
// own check misses); without it the decoder sees a broken frame.
Bytes verbatim_frame_changed(Bytes flac, const Pcm& pcm, std::size_t frame, std::size_t count,
                             bool fix_crc);

// A canonical WAV file with an `MD5 ` chunk over its data chunk's bytes
// (as `md5sum` gives it), before the data chunk or after it; `stored` in
// in its place when given (of any size: the chunk is as long, padded to an
// even size). `other_chunks` (whole chunks) stand just before the data
// chunk.
Bytes wav_with_md5_chunk(const Pcm& pcm, bool after_data,
                         const std::optional<Bytes>& stored = std::nullopt,
                         const Bytes& other_chunks = {});

// The MD5 of some bytes, from `md5sum`, in lower-case hex.
std::string md5sum_of(const Bytes& bytes);
Bytes md5_bytes(const std::string& hex);

// The whole content of a file as bytes.
Bytes file_bytes(const std::string& path);
