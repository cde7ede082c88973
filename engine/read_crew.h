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

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/byte_source.h"
#include "platform/result.h"

namespace wavtwin {

// Readers for each of a run's two files on `cores` (0: the machine's):
// none on one core, where the walk would only wait for them, and no more
// than three, beyond which two identical 600 MB files took no less time on
// 8 cores (1: 0.27 s, 2: 0.16 s, 3: 0.13 s, 4: 0.13 s; on 4 cores 0.24,
// 0.20, 0.19 s; on 2 cores, none 0.33 s, 1 0.28 s, 2 0.30 s).
unsigned readers_each(unsigned cores);

class ReadCrew {
 public:
  // `threads` readers of `source`, which must outlive the crew. Fewer when
  // the system has no more to give; reads then happen on the caller's
  // thread, in `take`.
  ReadCrew(ByteSource& source, unsigned threads);
  // Waits for the reads under way and drops the others, so that the memory
  // they were to fill may go once this returns.
  ~ReadCrew();
  ReadCrew(const ReadCrew&) = delete;
  ReadCrew& operator=(const ReadCrew&) = delete;

  // `count` bytes from `offset` into `into`, which must stay put and be
  // left alone until the read is taken or the crew is gone.
  void queue(std::uint64_t offset, unsigned char* into, std::uint64_t count);

  // The oldest read not yet taken, waited for: its count, or the source's
  // Failure, or an empty one where the source ended before the count (the
  // chunk was counted, so it was cut short).
  Result<std::uint64_t> take();

  std::size_t queued() const { return reads_.size(); }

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
  std::mutex mutex_;
  std::condition_variable queued_;  // readers wait on it
  std::condition_variable done_;    // the run waits on it
  std::deque<Read> reads_;          // queued, not yet taken, oldest first
  std::size_t started_ = 0;         // of `reads_`, handed to a reader
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace wavtwin
