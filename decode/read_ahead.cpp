#include "decode/read_ahead.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

namespace wavtwin {

ReadAhead::ReadAhead(ByteSource& source, std::uint64_t block_bytes, std::size_t blocks)
    : inner_(source),
      block_bytes_(whole_frames(block_bytes, source.unit())),
      blocks_(std::max<std::size_t>(blocks, 1)),
      half_(std::max<std::size_t>(blocks_.size() / 2, 1)) {
  for (Block& block : blocks_) block.bytes.reset(new unsigned char[block_bytes_]);
  start(0);
}

ReadAhead::~ReadAhead() { stop(); }

Result<std::uint64_t> ReadAhead::read(std::uint64_t offset, unsigned char* into,
                                      std::uint64_t count) {
  if (offset != next_ || !thread_.joinable()) return read_directly(offset, into, count);
  std::uint64_t given = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  // An empty ring waits for half of it to fill, so that the thread wakes
  // the run once every few blocks, not at each.
  if (full_ == 0) filled_.wait(lock, [this] { return full_ >= half_ || ended_; });
  // The oldest block is the run's until it is handed back: the thread only
  // ever fills a block past the decoded ones, so it is copied unlocked.
  while (given < count && full_ > 0) {
    Block& block = blocks_[first_];
    const std::uint64_t n = std::min(count - given, block.size - taken_);
    lock.unlock();
    std::memcpy(into + given, block.bytes.get() + taken_, n);
    lock.lock();
    given += n;
    taken_ += n;
    if (taken_ == block.size) {
      taken_ = 0;
      first_ = (first_ + 1) % blocks_.size();
      --full_;
      if (full_ == blocks_.size() - half_) room_.notify_one();
    }
  }
  if (given == 0) return last_;
  next_ += given;
  return given;
}

Result<std::uint64_t> ReadAhead::read_directly(std::uint64_t offset, unsigned char* into,
                                               std::uint64_t count) {
  stop();
  Result<std::uint64_t> n = inner_.read(offset, into, count);
  if (n && *n > 0) start(offset + *n);
  return n;
}

void ReadAhead::decode_from(std::uint64_t offset) {
  for (;;) {
    std::size_t slot = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // And a full one waits for half of it to be handed out.
      if (full_ == blocks_.size()) {
        room_.wait(lock, [this] { return stopping_ || full_ <= blocks_.size() - half_; });
      }
      if (stopping_) return;
      slot = (first_ + full_) % blocks_.size();
    }
    Block& block = blocks_[slot];
    Result<std::uint64_t> n = inner_.read(offset, block.bytes.get(), block_bytes_);
    const std::uint64_t got = n ? *n : 0;
    const bool more = got > 0;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (more) {
        block.size = got;
        ++full_;
      } else {
        ended_ = true;
        last_ = std::move(n);
      }
      if (!more || full_ == half_) filled_.notify_one();
    }
    if (!more) return;
    offset += got;
  }
}

void ReadAhead::start(std::uint64_t offset) {
  next_ = offset;
  try {
    thread_ = std::thread(&ReadAhead::decode_from, this, offset);
  } catch (const std::system_error&) {
    // No thread to be had: every read goes to the source directly.
  }
}

void ReadAhead::stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  room_.notify_one();
  if (thread_.joinable()) thread_.join();
  first_ = 0;
  full_ = 0;
  taken_ = 0;
  stopping_ = false;
  ended_ = false;
  last_ = std::uint64_t{0};
}

}  // namespace wavtwin
