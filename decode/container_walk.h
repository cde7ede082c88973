// Our own walk over the chunks of the containers that libsndfile misreads
// or cannot open: BW64 (RF64's layout under the id "BW64", its sizes in a
// ds64 chunk) and Wave64 (chunks named by 16-byte GUIDs, with 64-bit sizes
// that count their own 24-byte header, each chunk padded to 8 bytes). It
// finds the format chunk and the sample data; libsndfile then reads those
// bytes as headerless samples of that format.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace wavtwin {

struct WalkedContainer {
  enum class Kind { bw64, wave64 };
  Kind kind = Kind::bw64;
  std::uint16_t format_tag = 0;  // the extensible form's sub-format tag where it has one
  std::uint16_t channels = 0;
  std::uint32_t sample_rate = 0;
  std::uint16_t bits_per_sample = 0;
  std::uint16_t block_align = 0;
  std::uint64_t data_offset = 0;  // of the first sample byte
  std::uint64_t data_bytes = 0;   // whole frames only
};

// Reads up to `count` bytes at `offset`: the bytes read, 0 at the end,
// negative on failure.
using ReadAt =
    std::function<std::int64_t(std::uint64_t offset, unsigned char* into, std::uint64_t count)>;

// Empty when the bytes are not one of these containers (or libsndfile reads
// them right: a Wave64 of integer samples is left to it). Else the walk's
// finding, or the text of why the container cannot be read.
struct WalkOutcome {
  std::optional<WalkedContainer> container;
  std::string why;  // when it is one of them and cannot be read
};
std::optional<WalkOutcome> walk_container(const ReadAt& read, std::uint64_t size);

// The container's name as the reports give it.
const char* walked_container_name(WalkedContainer::Kind kind);

}  // namespace wavtwin
