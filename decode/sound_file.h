// One file opened through libsndfile and read as a stream of decoded
// frames, every sample in one fixed layout whatever the container and the
// encoding: integers as 32-bit little-endian PCM (the sample in the top
// bits), floats as 32-bit and doubles as 64-bit little-endian IEEE floats.
// So two files that hold the same samples give the same bytes, and the run
// can compare them byte for byte as it compares WAV data.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "decode/bwf_md5.h"
#include "decode/flac_md5.h"
#include "decode/sample_kind.h"
#include "decode/stored_samples.h"
#include "engine/file_checksum.h"
#include "platform/file.h"
#include "platform/result.h"

namespace wavtwin {

// What libsndfile reads, always through callbacks of ours
// (sf_open_virtual), so that no name and no descriptor reaches it: the
// whole of a regular file or a pipe's spool, or the stretch of its samples
// that our own chunk walk found (read as headerless samples), through a
// handle of its own at offsets of its own; or a device, read on from where
// it is. Kept apart from its file so that its
// address stays put when the file moves: libsndfile keeps it.
struct DataWindow {
  PlatformFile file;    // a second handle of the file, spool or device, or none
  bool stream = false;  // a device: read on, never sought
  std::uint64_t offset = 0;
  // The stretch's bytes; empty for the whole of a regular file, as long as
  // it is at each look.
  std::optional<std::uint64_t> size;
  sf_count_t at = 0;
};

struct SndfileCloser {
  void operator()(SNDFILE* sf) const { sf_close(sf); }
};

// An open sound file, owned: move-only, libsndfile's handle and the file
// closed with it (the handle first). Its fields are what the open found
// and what the reads find on the way, plain for anyone to read; only the
// decoder is its own, libsndfile's handle and where it stands, which must
// move together: the open, sound_read and sound_close move them, and
// nothing else can.
struct SoundFile {
  // Opened by its name, through the platform layer; for a pipe, the spool
  // it was read into to its end (libsndfile cannot find its way back in a
  // stream that does not seek), engine/pipe_spool.h.
  PlatformFile file;
  bool watched = false;                // a regular file, watched for another program's writes
  bool spooled = false;                // a pipe's spool, which no other program writes
  std::unique_ptr<DataWindow> window;  // what libsndfile reads
  std::string container;               // the walked container's name; else libsndfile's
  int format = 0;                      // libsndfile's major format and subtype
  int channels = 0;
  int sample_rate = 0;
  // Frames the file says it holds; empty when that shows only at its end
  // (a stream written without its length).
  std::optional<std::uint64_t> frames;
  bool frames_counted = false;  // by a pass of our own, where the header gives none
  // What its samples decode to; empty for a lossy encoding, whose decoded
  // samples prove nothing of the file.
  std::optional<SampleKind> kind;
  // A FLAC whose bytes after its last audio frame are not a frame: where its
  // audio ends (in decoded bytes), and how many bytes follow it. Set when
  // libsndfile stops there.
  std::optional<std::uint64_t> audio_end;
  std::uint64_t trailing_bytes = 0;
  // A FLAC without a length whose counting pass met a damaged frame: what
  // it found, which the read that reaches the frames before it fails with.
  std::optional<std::string> damage;
  // A FLAC whose header gives fewer frames than its audio frames hold: the
  // frames after that length, which libsndfile does not read.
  std::uint64_t frames_past_length = 0;
  // A regular file of plain samples whose bytes our own walk found and
  // libsndfile agrees with: read as bytes and widened, not decoded.
  std::optional<StoredSamples> direct;
  // A FLAC that stores the MD5 of its samples: hashed as they are read.
  std::unique_ptr<FlacMd5> flac_md5;
  // A WAV with an `MD5 ` chunk: where its data chunk lies, hashed after the
  // run.
  std::optional<BwfMd5> bwf_md5;

  // Offset of the next decoded byte libsndfile gives.
  std::uint64_t next_offset() const { return next_offset_; }

 private:
  friend struct SoundDecoder;
  std::unique_ptr<SNDFILE, SndfileCloser> sf_;  // last, so that it closes before the window
  std::uint64_t next_offset_ = 0;
};

// Opens `name` and reads its header. A Failure with libsndfile's or the
// system's words (none for an empty name) when it cannot.
Result<SoundFile> sound_open(const std::string& name);

// Closes the file before its owner goes.
void sound_close(SoundFile& file);

// Up to `count` bytes of decoded frames from `offset` (whole frames, a seek
// when the offset is not where the last read stopped): the bytes given, 0
// at the end; a Failure with libsndfile's words, or when decoding ends
// before the frames the file says it holds.
Result<std::uint64_t> sound_read(SoundFile& file, std::uint64_t offset, unsigned char* into,
                                 std::uint64_t count);

// The file's own checksum once the run is over: a FLAC's samples hashed on
// to its last one (the rest read now, a block at a time), or a WAV's data
// chunk read and hashed. Empty when the file stores none. A read that fails
// ends the hash where it stopped, so the checksum fails. An `MD5 ` chunk
// that holds no digest is given with its size, and nothing hashed.
std::optional<FileChecksum> sound_checksum(SoundFile& file);

// Bytes of one decoded frame: every channel's sample in the fixed layout.
std::int64_t decoded_frame_bytes(const SoundFile& file);

// Whether the two can be compared by their decoded samples: the same sample
// rate, channel count and sample kind, whatever the containers and
// encodings.
bool sound_formats_agree(const SoundFile& a, const SoundFile& b);

// The container's and the encoding's names, as libsndfile gives them.
std::string container_name(const SoundFile& file);
std::string encoding_name(const SoundFile& file);

}  // namespace wavtwin
