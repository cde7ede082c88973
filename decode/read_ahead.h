// A source read ahead on a thread of its own: while the run compares one
// block, the next few are already being decoded, so that the two files'
// decoders and the walk share the machine's cores instead of taking turns.
//
// The thread reads the source in order from offset 0, in blocks of whole
// frames, and holds at most a fixed number of them; the run's reads take
// them in the same order. A read at any other offset (a seek) stops the
// thread, reads the source directly and starts the thread again after it.
// The bytes, the results and the failures are those of the source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/byte_source.h"
#include "engine/ordered_work.h"

namespace wavtwin {

class ReadAhead : public ByteSource {
 public:
  // Starts decoding `source` from its first byte, in blocks of about
  // `block_bytes` (whole frames, one at least), `blocks` of them held at
  // most. The source must outlive this object, and nothing else may read
  // it meanwhile. Where the thread cannot start, every read fails and says
  // so.
  ReadAhead(ByteSource& source, std::uint64_t block_bytes, std::size_t blocks = 8);
  // Stops the thread and waits for it: after this the source's state is
  // free to be closed.
  ~ReadAhead() override;
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  Result<std::uint64_t> read(std::uint64_t offset, unsigned char* into,
                             std::uint64_t count) override;
  std::uint64_t unit() const override { return inner_.unit(); }

 private:
  // Block n of the thread's reading in slot n % blocks; the last one the
  // thread reads is empty and keeps the source's last result.
  struct Block {
    std::unique_ptr<unsigned char[]> bytes;
    std::uint64_t size = 0;
    Result<std::uint64_t> last = std::uint64_t{0};  // 0 at the end, or a Failure
  };

  Result<std::uint64_t> read_directly(std::uint64_t offset, unsigned char* into,
                                      std::uint64_t count);
  void decode_from(std::uint64_t offset);
  void start(std::uint64_t offset);
  void stop();

  ByteSource& inner_;
  const std::uint64_t block_bytes_;
  std::vector<Block> blocks_;
  const std::size_t half_;  // of the blocks, one at least

  // The run's side only.
  std::uint64_t block_ = 0;          // the oldest block not yet handed back
  std::uint64_t taken_ = 0;          // bytes of it handed out already
  std::uint64_t next_ = 0;           // offset of the next byte the thread gives
  std::optional<OrderedWork> work_;  // none: reads go to the source
  Status started_ = Done{};
};

}  // namespace wavtwin
