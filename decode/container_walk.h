// Our own walk over the chunks of the containers that hold plain samples:
// RIFF/WAVE, RF64 and BW64 (RF64's layout under the id "BW64", sizes in a
// ds64 chunk), Wave64 (chunks named by 16-byte GUIDs, with 64-bit sizes
// that count their own 24-byte header, each chunk padded to 8 bytes),
// AIFF and AIFF-C (big-endian, the samples after the SSND chunk's offset)
// and CAF (linear PCM, sizes in 64 bits). It finds the format and the
// sample data. Two uses: libsndfile cannot open BW64 and misreads Wave64's
// floats, so it reads those bytes as headerless samples; and the samples of
// any of them can be read as bytes, as the WAV reader reads its data.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace wavtwin {

struct WalkedContainer {
  enum class Kind { riff, rf64, bw64, wave64, aiff, aifc, caf };
  Kind kind = Kind::riff;
  // RIFF's tags: 1 for integers, 3 for IEEE floats, the extensible form's
  // sub-format where it has one; the other containers' encodings as the
  // same tags, 0 for any other encoding.
  std::uint16_t format_tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t sample_rate = 0;  // 0 where the container gives it otherwise (AIFF, CAF)
  std::uint16_t bits_per_sample = 0;
  std::uint16_t block_align = 0;
  bool big_endian = false;
  std::uint64_t data_offset = 0;  // of the first sample byte
  std::uint64_t data_bytes = 0;   // whole frames only
  // What the header gives, past the end of a file cut short.
  std::uint64_t declared_data_bytes = 0;
};

// Reads up to `count` bytes at `offset`: the bytes read, 0 at the end,
// negative on failure.
using ReadAt =
    std::function<std::int64_t(std::uint64_t offset, unsigned char* into, std::uint64_t count)>;

// Empty when the bytes are none of these containers. Else the walk's
// finding, or the text of why the container cannot be read.
struct WalkOutcome {
  std::optional<WalkedContainer> container;
  std::string why;  // when it is one of them and cannot be read
  WalkedContainer::Kind kind = WalkedContainer::Kind::riff;
};
std::optional<WalkOutcome> walk_container(const ReadAt& read, std::uint64_t size);

// Whether libsndfile cannot open the container or reads its samples as
// something else: BW64, and Wave64 of floats (or of a format our walk
// could not find).
bool misread_by_libsndfile(const WalkOutcome& walked);

// The container's name as the reports give it, for those libsndfile
// misreads.
const char* walked_container_name(WalkedContainer::Kind kind);

}  // namespace wavtwin
