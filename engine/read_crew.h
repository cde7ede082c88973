// Threads that read a chunk ahead of the walk straight into the held bytes'
// own memory. Most of the time of two identical files is the copy out of the
// page cache, one block after another on the walk's own thread; shared
// among a few threads and done while the walk compares, it takes a fraction
// of that, with no copy added.
//
// Reads are queued in the order the walk will want them and taken back in
// that order, each with the source's own result; a read queued but never
// taken (the run stopped before it needed those bytes) has no effect. The
// source must be one that may be read at several offsets at once from
// several threads: a regular file's.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/byte_source.h"
#include "engine/ordered_work.h"
#include "platform/result.h"

namespace wavtwin {

// Readers for each of a run's two files on `cores`:
// none on one core, where the walk would only wait for them, and no more
// than three, beyond which two identical 600 MB files took no less time on
// 8 cores (1: 0.27 s, 2: 0.16 s, 3: 0.13 s, 4: 0.13 s; on 4 cores 0.24,
// 0.20, 0.19 s; on 2 cores, none 0.33 s, 1 0.28 s, 2 0.30 s).
unsigned readers_each(unsigned cores);

class ReadCrew {
 public:
  // `readers` threads (one at least) reading `source`, which must outlive
  // the crew, with room for `most_queued` reads queued and not yet taken.
  ReadCrew(ByteSource& source, unsigned readers, std::size_t most_queued);
  // Waits for the reads under way and drops the others, so that the memory
  // they were to fill may go once this returns.
  ~ReadCrew() = default;
  ReadCrew(const ReadCrew&) = delete;
  ReadCrew& operator=(const ReadCrew&) = delete;

  // Whether the readers started; where one could not, the crew reads
  // nothing and this says why.
  const Status& started() const { return started_; }

  // `count` bytes from `offset` into `into`, which must stay put and be
  // left alone until the read is taken or the crew is gone. False, and
  // nothing queued, when `most_queued` reads wait already.
  bool queue(std::uint64_t offset, unsigned char* into, std::uint64_t count);

  // The oldest read not yet taken, waited for: its count, or the source's
  // Failure, or an empty one where the source ended before the count (the
  // chunk was counted, so it was cut short).
  Result<std::uint64_t> take();

  std::size_t queued() const { return static_cast<std::size_t>(queued_ - taken_); }

 private:
  struct Read {
    std::uint64_t offset = 0;
    unsigned char* into = nullptr;
    std::uint64_t count = 0;
    std::optional<Result<std::uint64_t>> result;
  };

  Result<std::uint64_t> read_whole(const Read& read);
  void work();

  ByteSource& source_;
  // Read n in slot n % size: written by the run before it is offered, its
  // result by the reader that claimed it, read by the run once it is filled.
  std::vector<Read> reads_;
  std::uint64_t queued_ = 0;  // the run's: reads queued so far
  std::uint64_t taken_ = 0;   // and taken
  OrderedWork work_;          // last: its threads stop before the rest goes
  Status started_ = Done{};
};

}  // namespace wavtwin
