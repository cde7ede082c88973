// One compressed file decoded by several decoders at once: libFLAC decodes
// a stream on one thread only, but FLAC frames decode on their own and a
// decoder can start at any seek point. Each decoder takes every k-th
// stretch of frames, from its own seek point, on a thread of its own, and
// the stretches are handed to the run in order.
//
// A decoder that was sent to a seek point is trusted only as far as it
// agrees with the one before it: each stretch is decoded a few frames past
// its end, and those frames must be the first of the next stretch. Where
// they are not, or where a stretch after the first could not be decoded
// whole, one decoder kept aside reads the file from its start, in order,
// and goes on alone: the bytes, the results and the failures are always
// those of one decoder reading the file from its start.
//
// Where the kept file hashes its samples (a FLAC's stored MD5), a thread of
// its own hashes the stretches in order as they are decoded, each checked
// as the run checks it, so the run's own thread does not wait for the hash.
// It stops at a stretch that does not hold; the kept decoder hashes on from
// there, with the run or after it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "decode/sound_file.h"
#include "engine/byte_source.h"
#include "engine/ordered_work.h"

namespace wavtwin {

class ParallelDecode : public ByteSource {
 public:
  // Frames a stretch holds, and how many past its end its decoder checks.
  static constexpr std::uint64_t default_stretch_frames = 1 << 16;
  static constexpr std::uint64_t overlap_frames = 16;

  // `kept` and each of `decoders` are the same file opened once each (the
  // frames it declares known); `kept` is read only when the decoders cannot
  // be trusted, or when a read is not where the last one ended. They must
  // outlive this object, and nothing else may read them meanwhile. The
  // threads start at once; where one cannot, every read fails and says so.
  ParallelDecode(SoundFile& kept, std::vector<SoundFile*> decoders,
                 std::uint64_t stretch_frames = default_stretch_frames);
  // Stops the threads and waits for them.
  ~ParallelDecode() override;
  ParallelDecode(const ParallelDecode&) = delete;
  ParallelDecode& operator=(const ParallelDecode&) = delete;

  Result<std::uint64_t> read(std::uint64_t offset, unsigned char* into,
                             std::uint64_t count) override;
  std::uint64_t unit() const override { return frame_bytes_; }

  // Whether the kept decoder took over (for the tests: the bytes are the
  // same either way).
  bool went_on_alone() const { return alone_; }

 private:
  // Stretch n is decoded into slot n % slots by decoder n % decoders, so
  // that each stretch is checked against another decoder's; the run
  // (consumer 0) and the hasher (consumer 1) take them in order.
  struct Stretch {
    std::vector<unsigned char> bytes;  // its frames and the ones past it
    // Its frames in FLAC's layout, put there by its decoder where the
    // samples are hashed, so that the hasher only hashes.
    std::vector<unsigned char> laid_out;
    std::optional<Failure> failure;  // after the bytes decoded
  };
  static constexpr unsigned run = 0;
  static constexpr unsigned hasher = 1;

  void decode(std::size_t decoder);
  void hash();
  Stretch& slot_of(std::uint64_t index) { return slots_[index % slots_.size()]; }
  std::uint64_t frames_in(std::uint64_t index, bool with_overlap) const;
  bool stretch_holds(std::uint64_t index);
  void stop();
  Result<std::uint64_t> read_alone(std::uint64_t offset, unsigned char* into, std::uint64_t count);

  const std::uint64_t frame_bytes_;
  const std::uint64_t frames_;
  const std::uint64_t stretch_frames_;
  const std::uint64_t stretches_;
  const std::vector<SoundFile*> decoders_;
  const bool hashing_;
  // Each decoder holds two stretches: the one the run reads or checks, and
  // the next.
  std::vector<Stretch> slots_;

  // The run's side only.
  SoundFile& kept_;
  std::uint64_t next_ = 0;     // offset of the next byte to give
  std::uint64_t checked_ = 0;  // the stretches before this one hold
  bool alone_ = false;
  std::vector<unsigned char> skipped_;  // what the kept decoder reads on its way

  OrderedWork work_;  // last: its threads stop before the rest goes
  Status started_ = Done{};
};

}  // namespace wavtwin
