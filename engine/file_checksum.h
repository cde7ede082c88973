// The MD5 that a file stores of its own samples, checked against them once
// every sample has been read: what the decoders give, the run tells and
// the reports show.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/md5.h"

namespace wavtwin {

enum class ChecksumKind {
  flac_md5,  // a FLAC's STREAMINFO, over its decoded samples
  bwf_md5,   // a WAV's `MD5 ` chunk, over its data chunk's bytes
};

// Where the file's checksum chunk holds `unusable_bytes`, not a digest's 16,
// it is there but nothing could be checked: both digests are zeros and it
// matches, since nothing was found wrong with the samples.
struct FileChecksum {
  ChecksumKind kind;
  Md5Digest stored{};
  Md5Digest computed{};
  std::optional<std::uint64_t> unusable_bytes{};
  bool matches() const { return stored == computed; }
};

}  // namespace wavtwin
