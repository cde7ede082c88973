// Preloaded into wavtwin-cli to make the reads of one file fail part-way with
// EIO, as a failing disk or a broken device does. The file is the one whose
// /proc/self/fd link contains WAVTWIN_FAIL_READS_OF (a path, or "pipe:" for
// a pipe); its first WAVTWIN_FAIL_READS_AFTER bytes read as usual, and every
// read past them fails. Only the calls a load makes are caught: pread, and
// read and fread on a pipe.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool is_failing(int fd) {
  const char* pattern = std::getenv("WAVTWIN_FAIL_READS_OF");
  if (pattern == nullptr || *pattern == '\0' || fd < 0) return false;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t n = readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  target[n] = '\0';
  return std::strstr(target, pattern) != nullptr;
}

long long good_bytes() {
  const char* after = std::getenv("WAVTWIN_FAIL_READS_AFTER");
  return after != nullptr ? std::atoll(after) : 0;
}

// What fread has handed out of each failing stream that cannot tell its
// position (a pipe).
long long streamed[1024];

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

ssize_t failing_pread(int fd, void* buf, size_t count, off_t offset, const char* name) {
  using Pread = ssize_t (*)(int, void*, size_t, off_t);
  static const Pread real_pread = next<Pread>("pread");
  static const Pread real_pread64 = next<Pread>("pread64");
  const Pread real = std::strcmp(name, "pread") == 0 ? real_pread : real_pread64;
  if (is_failing(fd)) {
    const long long left = good_bytes() - offset;
    if (left <= 0) {
      errno = EIO;
      return -1;
    }
    if (static_cast<long long>(count) > left) count = static_cast<size_t>(left);
  }
  return real(fd, buf, count, offset);
}

}  // namespace

extern "C" {

ssize_t pread(int fd, void* buf, size_t count, off_t offset) {
  return failing_pread(fd, buf, count, offset, "pread");
}

ssize_t pread64(int fd, void* buf, size_t count, off_t offset) {
  return failing_pread(fd, buf, count, offset, "pread64");
}

ssize_t read(int fd, void* buf, size_t count) {
  using Read = ssize_t (*)(int, void*, size_t);
  static const Read real = next<Read>("read");
  // Only a pipe's reads: the run reads a file at its offsets, and the
  // programs that feed a pipe from the failing file (cat) read it this way.
  if (!is_failing(fd) || fd >= 1024 || lseek(fd, 0, SEEK_CUR) >= 0) return real(fd, buf, count);
  const long long left = good_bytes() - streamed[fd];
  if (left <= 0) {
    errno = EIO;
    return -1;
  }
  if (static_cast<long long>(count) > left) count = static_cast<size_t>(left);
  const ssize_t got = real(fd, buf, count);
  if (got > 0) streamed[fd] += got;
  return got;
}

size_t fread(void* ptr, size_t size, size_t n, FILE* stream) {
  using Fread = size_t (*)(void*, size_t, size_t, FILE*);
  static const Fread real = next<Fread>("fread");
  const int fd = fileno(stream);
  if (size == 0 || !is_failing(fd) || fd >= 1024) return real(ptr, size, n, stream);

  const long at = std::ftell(stream);
  const long long position = at >= 0 ? at : streamed[fd];
  const long long left = good_bytes() - position;
  const size_t allowed = left <= 0 ? 0 : static_cast<size_t>(left) / size;
  const size_t got = real(ptr, size, allowed < n ? allowed : n, stream);
  if (at < 0) streamed[fd] += static_cast<long long>(got * size);
  if (got < n && !std::ferror(stream) && !std::feof(stream)) {
    // As a failed read leaves the stream: in error.
    stream->_flags |= _IO_ERR_SEEN;
    errno = EIO;
  }
  return got;
}

}  // extern "C"
