#include "engine/read_crew.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace wavtwin {

unsigned readers_each(unsigned cores) {
  if (cores == 0) cores = std::max(1u, std::thread::hardware_concurrency());
  return std::min(3u, cores / 2);
}

ReadCrew::ReadCrew(ByteSource& source, unsigned threads) : source_(source) {
  threads_.reserve(threads);
  for (unsigned t = 0; t < threads; ++t) {
    try {
      threads_.emplace_back(&ReadCrew::work, this);
    } catch (const std::system_error&) {
      break;  // the threads there are do the reading
    }
  }
}

ReadCrew::~ReadCrew() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void ReadCrew::queue(std::uint64_t offset, unsigned char* into, std::uint64_t count) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    reads_.push_back({offset, into, count, std::nullopt});
  }
  queued_.notify_one();
}

Result<std::uint64_t> ReadCrew::take() {
  std::unique_lock<std::mutex> lock(mutex_);
  Read& oldest = reads_.front();
  if (threads_.empty() && started_ == 0) {
    // No reader to wait for.
    started_ = 1;
    lock.unlock();
    Result<std::uint64_t> n = read_whole(oldest);
    lock.lock();
    oldest.result.emplace(std::move(n));
  }
  done_.wait(lock, [&] { return oldest.result.has_value(); });
  Result<std::uint64_t> n = std::move(*oldest.result);
  const std::uint64_t count = oldest.count;
  reads_.pop_front();
  --started_;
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
    if (*n == 0) break;
    given += *n;
  }
  return given;
}

void ReadCrew::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return stopping_ || started_ < reads_.size(); });
    if (stopping_) return;
    // A deque's elements stay where they are while others are pushed at
    // its back, and this one is popped only once its result is in.
    Read& read = reads_[started_++];
    lock.unlock();
    Result<std::uint64_t> n = read_whole(read);
    lock.lock();
    read.result.emplace(std::move(n));
    done_.notify_all();
  }
}

}  // namespace wavtwin
