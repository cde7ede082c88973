// Any source over a file that another program might write to meanwhile:
// each read is followed by a look at the file's size and last write time,
// and another stamp than the one counted fails the read, since the bytes
// read from then on may not belong with those read before. A file deleted
// or renamed meanwhile stays open and keeps its stamp.
#pragma once

#include "engine/byte_source.h"
#include "platform/file.h"

namespace wavtwin {

class WatchedBytes : public ByteSource {
 public:
  // `inner` and `file` must outlive the source; `counted` is the stamp the
  // file had when its length was taken.
  WatchedBytes(ByteSource& inner, const PlatformFile& file, const FileStamp& counted)
      : inner_(inner), file_(file), counted_(counted) {}

  Result<std::uint64_t> read(std::uint64_t offset, unsigned char* into,
                             std::uint64_t count) override;
  std::uint64_t unit() const override { return inner_.unit(); }

 private:
  ByteSource& inner_;
  const PlatformFile& file_;
  FileStamp counted_;
};

}  // namespace wavtwin
