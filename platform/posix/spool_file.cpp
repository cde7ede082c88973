#include "platform/spool_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace wavtwin {

namespace {

std::string temporary_folder() {
  const char* named = std::getenv("TMPDIR");
  return named != nullptr && named[0] == '/' ? named : "/tmp";
}

// A file system without unnamed files (O_TMPFILE): a name that only this
// call can have made (mkostemp creates it, mode 0600, and fails on one that
// is there), taken away at once.
Result<PlatformFile> named_then_unlinked(const std::string& folder) {
  std::string pattern = folder + "/wavtwin-spool-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return Failure{last_error_text()};
  PlatformFile file(fd);
  if (unlink(name.data()) != 0) return Failure{last_error_text()};
  return file;
}

}  // namespace

Result<PlatformFile> create_spool_file() {
  const std::string folder = temporary_folder();
  // O_EXCL: the file can never be given a name afterwards (linkat).
  int fd = -1;
  do {
    fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) return PlatformFile(fd);
  if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return named_then_unlinked(folder);
  return Failure{last_error_text()};
}

Status write_at(const PlatformFile& file, std::uint64_t offset, const unsigned char* bytes,
                std::uint64_t count) {
  constexpr std::uint64_t most = std::numeric_limits<ssize_t>::max() / 2;
  while (count > 0) {
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
      return Failure{std::strerror(EFBIG)};
    }
    const ssize_t n = pwrite(static_cast<int>(file.handle()), bytes, count < most ? count : most,
                             static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Failure{last_error_text()};
    if (n == 0) return Failure{std::strerror(ENOSPC)};
    offset += static_cast<std::uint64_t>(n);
    bytes += n;
    count -= static_cast<std::uint64_t>(n);
  }
  return Done{};
}

}  // namespace wavtwin
