// One file opened through libsndfile and read as a stream of decoded
// frames, every sample in one fixed layout whatever the container and the
// encoding: integers as 32-bit little-endian PCM (the sample in the top
// bits), floats as 32-bit and doubles as 64-bit little-endian IEEE floats.
// So two files that hold the same samples give the same bytes, and the run
// can compare them byte for byte as it compares WAV data.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "decode/sample_kind.h"
#include "engine/stream_window.h"

namespace wavtwin {

// Stays where sound_open filled it until sound_close: libsndfile keeps its
// address to read a spooled stream.
struct SoundFile {
  int fd = -1;  // ours; libsndfile reads through it
  // -1 for a pipe or a device, whose bytes were spooled into memory (libsndfile
  // cannot find its way back in a stream that does not seek); else `fd`,
  // watched for another program's writes while it is read.
  int watched_fd = -1;
  std::vector<unsigned char> spooled;
  sf_count_t spooled_at = 0;
  SNDFILE* sf = nullptr;
  int format = 0;  // libsndfile's major format and subtype
  int channels = 0;
  int sample_rate = 0;
  // Frames the file says it holds; empty when that shows only at its end
  // (a stream written without its length).
  std::optional<std::uint64_t> frames;
  SampleKind kind{};
  std::uint64_t next_offset = 0;  // of the next decoded byte libsndfile gives
  std::string failure;            // why the last read failed
};

enum class SoundOpen {
  opened,
  cannot_open,  // `why` says why, in libsndfile's or the system's words
  lossy,        // `why` names the encoding
};

// Opens `name` and reads its header. On anything but `opened` nothing is
// left open.
SoundOpen sound_open(const std::string& name, SoundFile& file, std::string& why);
void sound_close(SoundFile& file);

// Bytes of one decoded frame: every channel's sample in the fixed layout.
std::int64_t decoded_frame_bytes(const SoundFile& file);

// The file's decoded frames as a source for a stream window; `file` must
// outlive it.
StreamSource decoded_source(SoundFile& file);

// Whether the two can be compared by their decoded samples: the same sample
// rate, channel count and sample kind, whatever the containers and
// encodings.
bool sound_formats_agree(const SoundFile& a, const SoundFile& b);

// The container's and the encoding's names, as libsndfile gives them.
std::string container_name(const SoundFile& file);
std::string encoding_name(const SoundFile& file);

}  // namespace wavtwin
