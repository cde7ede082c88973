// The fast way of decode/flac_verify for a FLAC that turns out whole:
// stretches of its frames decoded on several threads at once, each by a
// decoder of its own fed a STREAMINFO and then the file from the first
// frame header of its stretch, and their samples hashed in order in FLAC's
// layout on the calling thread.
#pragma once

#include <optional>

#include "decode/flac_verify.h"

namespace wavtwin {

// On up to `cores` threads. Empty when the file is not one that this way
// can vouch for: no plain "fLaC" start, a decoder that reported anything,
// stretches that do not meet frame for frame, frames that do not add up to
// the STREAMINFO's length, bytes after the last frame, or a read that
// failed. The caller then reads the file in order. A Failure when a thread
// could not be started or the memory could not be had.
Result<std::optional<FlacCheck>> flac_verify_in_stretches(const PlatformFile& file,
                                                          std::uint64_t size, unsigned cores);

}  // namespace wavtwin
