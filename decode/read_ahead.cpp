#include "decode/read_ahead.h"

#include <algorithm>
#include <cstring>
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
  if (offset != next_ || !work_) return read_directly(offset, into, count);
  if (!started_) return started_.failure();
  // An empty ring waits for half of it to fill, so that the thread wakes
  // the run once every few blocks, not at each.
  if (!work_->ready(block_) && work_->await(block_ + half_ - 1) == Awaited::stopped) {
    return work_->failure().value_or(Failure{});
  }
  // A filled block is the run's until it is handed back.
  std::uint64_t given = 0;
  while (given < count && work_->ready(block_)) {
    const Block& block = blocks_[block_ % blocks_.size()];
    if (block.size == 0) {
      if (given == 0) return block.last;
      break;
    }
    const std::uint64_t n = std::min(count - given, block.size - taken_);
    std::memcpy(into + given, block.bytes.get() + taken_, n);
    given += n;
    taken_ += n;
    if (taken_ == block.size) {
      taken_ = 0;
      work_->release(++block_);
    }
  }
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

// And a full ring waits for half of it to be handed back.
void ReadAhead::decode_from(std::uint64_t offset) {
  while (const std::optional<std::uint64_t> claimed = work_->claim()) {
    Block& block = blocks_[*claimed % blocks_.size()];
    Result<std::uint64_t> n = inner_.read(offset, block.bytes.get(), block_bytes_);
    block.size = n ? *n : 0;
    if (block.size == 0) block.last = std::move(n);
    work_->fill(*claimed);
    if (block.size == 0) {
      work_->end_at(*claimed + 1);
      return;
    }
    offset += block.size;
  }
}

void ReadAhead::start(std::uint64_t offset) {
  next_ = offset;
  block_ = 0;
  taken_ = 0;
  work_.emplace(WorkShape{.capacity = blocks_.size(), .room_batch = half_});
  started_ = work_->start(1, [this, offset](unsigned) { decode_from(offset); });
}

void ReadAhead::stop() { work_.reset(); }

}  // namespace wavtwin
