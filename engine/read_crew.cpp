/*
 * Passes reads through a ring between the run's thread and the readers: queue() fills a slot and
 * offers it, work() claims it and stores the result, and take() waits for the oldest and releases
 * it. The counters queued_ and taken_ only grow; their remainder by the ring's size picks the
 * slot.
 */
#include "engine/read_crew.h"

#include <algorithm>
#include <utility>

namespace wavtwin {

// One core gives 0, four give 2, six or more give 3.
unsigned readers_each(unsigned cores) { return std::min(3u, cores / 2); }

ReadCrew::ReadCrew(ByteSource& source, unsigned readers, std::size_t most_queued)
    : source_(source),
      reads_(std::max<std::size_t>(most_queued, 1)),
      work_({.capacity = reads_.size(), .offered = true}) {
  started_ = work_.start(std::max(readers, 1u), [this](unsigned) { work(); });
}

bool ReadCrew::queue(std::uint64_t offset, unsigned char* into, std::uint64_t count) {
  // In a full ring the next slot still holds a read not yet taken.
  if (!started_ || queued_ - taken_ >= reads_.size()) return false;
  reads_[queued_ % reads_.size()] = {offset, into, count, std::nullopt};
  if (!work_.offer()) return false;
  ++queued_;
  return true;
}

Result<std::uint64_t> ReadCrew::take() {
  if (!started_) return started_.failure();
  if (work_.await(taken_) != Awaited::filled) return work_.failure().value_or(Failure{});
  Read& oldest = reads_[taken_ % reads_.size()];
  Result<std::uint64_t> n = std::move(*oldest.result);
  const std::uint64_t count = oldest.count;
  work_.release(++taken_);
  if (n && *n < count) return Failure{};
  return n;
}

// A regular file gives less than was asked only at its end, or where a
// read was cut short by the system, so it is asked again for the rest.
Result<std::uint64_t> ReadCrew::read_whole(const Read& read) {
  std::uint64_t given = 0;
  while (given < read.count) {
    Result<std::uint64_t> n =
        source_.read(read.offset + given, read.into + given, read.count - given);
    if (!n) return n;
    // Without this, a source that ended early would be asked again without end.
    if (*n == 0) break;
    given += *n;
  }
  return given;
}

void ReadCrew::work() {
  while (const std::optional<std::uint64_t> n = work_.claim()) {
    Read& read = reads_[*n % reads_.size()];
    read.result.emplace(read_whole(read));
    work_.fill(*n);
  }
}

}  // namespace wavtwin
