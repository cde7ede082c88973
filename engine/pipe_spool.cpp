/*
 * Copies a pipe into a spool file block by block. The inner loop gathers short reads until the
 * block is full, then one write puts it at spool.size, which is both the count so far and the next
 * write offset.
 */
#include "engine/pipe_spool.h"

#include <algorithm>
#include <memory>

#include "platform/spool_file.h"

namespace wavtwin {

namespace {

// A pipe gives 64 KiB a read at most; the writes are gathered into blocks
// of this.
constexpr std::uint64_t spool_block_bytes = std::uint64_t{1} << 20;

}  // namespace

Result<PipeSpool> spool_pipe(const PlatformFile& pipe, std::uint64_t limit) {
  Result<PlatformFile> file = create_spool_file();
  if (!file) return file.failure();
  PipeSpool spool{std::move(*file), 0};
  const auto block = std::make_unique_for_overwrite<unsigned char[]>(spool_block_bytes);
  bool ended = false;
  while (!ended && spool.size < limit) {
    const std::uint64_t want = std::min(spool_block_bytes, limit - spool.size);
    std::uint64_t got = 0;
    while (got < want) {
      const std::int64_t n = read_on(pipe, block.get() + got, want - got);
      if (n < 0) return Failure{last_error_text()};
      if (n == 0) {
        // Leaves only the inner loop, so the part block gathered so far is still written below.
        ended = true;
        break;
      }
      got += static_cast<std::uint64_t>(n);
    }
    if (Status written = write_at(spool.file, spool.size, block.get(), got); !written) {
      return written.failure();
    }
    spool.size += got;
  }
  return spool;
}

}  // namespace wavtwin
