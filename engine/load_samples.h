// A WAV file's whole data chunk in memory of the run's own, read through
// the chunk's byte source: the load of the original design, which the
// benchmarks and the tests of the load still use. The streaming run holds
// only a stretch of each chunk (engine/held_bytes.h).
#pragma once

#include <cstdint>
#include <optional>

#include "engine/sample_buffer.h"
#include "platform/result.h"
#include "wav/wav_header.h"

namespace wavtwin {

// The bytes of the data chunk that can really arrive: the declared size,
// but no more than the file still holds; empty for a stream of unknown
// length (a pipe).
std::optional<std::uint64_t> bytes_to_load(const WavFile& file);

// The whole load. The buffer holds what was really read, and
// `info.data_size` becomes that count, as the design has it. The memory
// taken is at most the declared size, and no more than the file can still
// deliver. A Failure when the memory could not be had or a read failed (an
// error, not the end of the file).
Result<SampleBuffer> load_samples(WavFile& file);

}  // namespace wavtwin
