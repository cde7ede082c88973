// Loading a data chunk body from where wav_open left the stream into memory
// of the run's own.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/sample_buffer.h"
#include "wav/wave_info.h"

namespace wavtwin {

// The whole load. The buffer holds what was really read, and
// `info.data_size` becomes that count. The memory taken is at most the
// declared size, and no more than the file can still deliver. Empty when the
// memory could not be had or a read failed (an error, not the end of the
// file).
std::optional<SampleBuffer> load_samples(WaveInfo& info);

// The same load in two steps, for a file of known length, so that the memory
// can be taken in one place and the bytes read in another (on a thread of
// their own): first the room to reserve, the declared size but no more than
// the file still holds, empty for a stream of unknown length (a pipe); then
// the read into a buffer of that capacity, which sets its size and
// `info.data_size`, or returns false when a read fails.
std::optional<std::uint64_t> bytes_to_load(const WaveInfo& info);
bool read_into(WaveInfo& info, SampleBuffer& buffer);

}  // namespace wavtwin
