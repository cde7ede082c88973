// The operating system's files as the readers need them: opened for
// reading by a UTF-8 name, read at an offset or on from where the last read
// stopped, and stamped so that a write by another program shows. This
// header is the whole interface; one implementation per platform lies in
// platform/posix/ and platform/win32/, and nothing else calls the operating
// system for a file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/result.h"

namespace wavtwin {

// What the name led to. Only a regular file has a length worth believing
// and can be read at an offset; anything else (a pipe, a socket, a
// terminal, a device) is read on, once, to its end.
enum class FileKind { regular, stream };

// Size and last write time as the system keeps them: another stamp later
// means another program changed the file.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t write_seconds = 0;
  std::int64_t write_nanoseconds = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// An open file, owned: move-only, closed with its owner.
class PlatformFile {
 public:
  PlatformFile() = default;
  explicit PlatformFile(std::intptr_t handle) : handle_(handle) {}
  PlatformFile(PlatformFile&& other) noexcept : handle_(other.release()) {}
  PlatformFile& operator=(PlatformFile&& other) noexcept;
  PlatformFile(const PlatformFile&) = delete;
  PlatformFile& operator=(const PlatformFile&) = delete;
  ~PlatformFile();

  bool is_open() const { return handle_ != closed; }
  // The descriptor (POSIX) or HANDLE (Windows), for the implementation and
  // for libraries that take one.
  std::intptr_t handle() const { return handle_; }
  std::intptr_t release() {
    const std::intptr_t h = handle_;
    handle_ = closed;
    return h;
  }

  static constexpr std::intptr_t closed = -1;

 private:
  std::intptr_t handle_ = closed;
};

// Opens `utf8_name` for reading. The failure's reason is the system's text.
Result<PlatformFile> open_for_reading(const std::string& utf8_name);

// A second handle of the same open file, for a reader that keeps one of
// its own (a decoding library, given our callbacks): reads at an offset
// through either never move the other's.
Result<PlatformFile> duplicate(const PlatformFile& file);

FileKind file_kind(const PlatformFile& file);

// Whether the file is a pipe or a socket, whose bytes can be read only once
// and in order; a device is a stream too, but one that may never end and
// that a decoder may refuse by itself.
bool is_pipe(const PlatformFile& file);

// Up to `count` bytes from `offset`: the count read, 0 at the end, -1 when
// the read fails. Interrupted reads are retried inside.
std::int64_t read_at(const PlatformFile& file, std::uint64_t offset, unsigned char* into,
                     std::uint64_t count);

// Up to `count` bytes from where the last read on stopped (a pipe), with
// the same results.
std::int64_t read_on(const PlatformFile& file, unsigned char* into, std::uint64_t count);

// Empty stamp and a failure when the system cannot say.
Result<FileStamp> file_stamp(const PlatformFile& file);

// The system's text for the last failed call of this thread.
std::string last_error_text();

}  // namespace wavtwin
