/*
 * Wraps POSIX descriptors: each one opened or duplicated goes straight into a PlatformFile, which
 * closes it when destroyed or when another is moved in. The reads and queries only borrow the
 * descriptor. A failed call leaves its reason in errno, so last_error_text has to run before
 * anything else can change it.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace wavtwin {

namespace {

int descriptor(const PlatformFile& file) { return static_cast<int>(file.handle()); }

// One call asks for no more than the system takes in one piece.
std::size_t clamped(std::uint64_t count) {
  // Half the range of ssize_t, so that the count read fits the signed result, where -1 means
  // failure.
  constexpr std::uint64_t most = std::numeric_limits<ssize_t>::max() / 2;
  return static_cast<std::size_t>(count < most ? count : most);
}

}  // namespace

PlatformFile& PlatformFile::operator=(PlatformFile&& other) noexcept {
  // Without this test a self-move would close the descriptor and keep its stale number.
  if (this != &other) {
    if (is_open()) close(descriptor(*this));
    handle_ = other.release();
  }
  return *this;
}

PlatformFile::~PlatformFile() {
  if (is_open()) close(descriptor(*this));
}

Result<PlatformFile> open_for_reading(const std::string& utf8_name) {
  if (utf8_name.empty()) return Failure{std::strerror(ENOENT)};
  int fd = -1;
  do {
    fd = open(utf8_name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Failure{last_error_text()};
  return PlatformFile(fd);
}

Result<PlatformFile> duplicate(const PlatformFile& file) {
  // Both descriptors share one file position: read_on through either moves both, while read_at
  // leaves it alone.
  const int fd = fcntl(descriptor(file), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return Failure{last_error_text()};
  return PlatformFile(fd);
}

FileKind file_kind(const PlatformFile& file) {
  struct stat st {};
  // A descriptor that fstat cannot examine counts as a stream, so its length is not relied on.
  if (fstat(descriptor(file), &st) != 0 || !S_ISREG(st.st_mode)) return FileKind::stream;
  return FileKind::regular;
}

bool is_pipe(const PlatformFile& file) {
  struct stat st {};
  return fstat(descriptor(file), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

std::int64_t read_at(const PlatformFile& file, std::uint64_t offset, unsigned char* into,
                     std::uint64_t count) {
  // Beyond off_t the cast below would give a wrong offset; such a position reads as the end.
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return 0;
  for (;;) {
    const ssize_t n = pread(descriptor(file), into, clamped(count), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

std::int64_t read_on(const PlatformFile& file, unsigned char* into, std::uint64_t count) {
  for (;;) {
    const ssize_t n = read(descriptor(file), into, clamped(count));
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

Result<FileStamp> file_stamp(const PlatformFile& file) {
  struct stat st {};
  if (fstat(descriptor(file), &st) != 0) return Failure{last_error_text()};
  return FileStamp{static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

std::string last_error_text() { return std::strerror(errno); }

}  // namespace wavtwin
