#include "decode/sound_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

namespace wavtwin {

namespace {

// libsndfile keeps the reason of a failed open in one place for the whole
// process; runs on several threads take turns to open and read it.
std::mutex open_errors;

SNDFILE* open_decoder(int fd, SF_INFO& info, std::string& why) {
  const std::lock_guard<std::mutex> lock(open_errors);
  SNDFILE* sf = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
  if (sf == nullptr) why = sf_strerror(nullptr);
  return sf;
}

// Whether the file says how many frames it holds before it is read;
// libsndfile gives 0 or its largest count where it does not.
std::optional<std::uint64_t> known_frames(const SF_INFO& info) {
  if (info.frames <= 0 || info.frames == SF_COUNT_MAX) return std::nullopt;
  return static_cast<std::uint64_t>(info.frames);
}

enum class Kind { regular, stream, other };

// A pipe or a socket can only be read once, in order; anything else (a
// device, a folder) is left to libsndfile, which refuses what it cannot
// read.
Kind kind_of(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return Kind::other;
  if (S_ISREG(st.st_mode)) return Kind::regular;
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return Kind::stream;
  return Kind::other;
}

// More than this through a pipe is taken for a stream that does not end
// (`<(cat /dev/zero)`) rather than for a recording: a stream has to be held
// whole, and a longer recording is better given as a file.
constexpr std::size_t most_spooled = std::size_t{4} << 30;

// The whole of a pipe, read to its end. False when a read fails or the
// stream goes on past most_spooled.
bool spool(int fd, std::vector<unsigned char>& bytes, std::string& why) {
  unsigned char piece[1 << 16];
  for (;;) {
    if (bytes.size() > most_spooled) {
      why = "more than 4 GiB through a pipe";
      return false;
    }
    const ssize_t n = read(fd, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    bytes.insert(bytes.end(), piece, piece + n);
  }
}

// libsndfile's virtual file over the spooled bytes.
SoundFile& spooled_file(void* user) { return *static_cast<SoundFile*>(user); }

sf_count_t spooled_length(void* user) {
  return static_cast<sf_count_t>(spooled_file(user).spooled.size());
}

sf_count_t spooled_seek(sf_count_t offset, int whence, void* user) {
  SoundFile& file = spooled_file(user);
  const sf_count_t base = whence == SEEK_CUR   ? file.spooled_at
                          : whence == SEEK_END ? spooled_length(user)
                                               : 0;
  const sf_count_t to = base + offset;
  if (to < 0 || to > spooled_length(user)) return -1;
  file.spooled_at = to;
  return to;
}

sf_count_t spooled_read(void* into, sf_count_t count, void* user) {
  SoundFile& file = spooled_file(user);
  const sf_count_t n =
      std::max<sf_count_t>(0, std::min(count, spooled_length(user) - file.spooled_at));
  std::memcpy(into, file.spooled.data() + file.spooled_at, static_cast<std::size_t>(n));
  file.spooled_at += n;
  return n;
}

sf_count_t spooled_tell(void* user) { return spooled_file(user).spooled_at; }

SF_VIRTUAL_IO spooled_io{spooled_length, spooled_seek, spooled_read, nullptr, spooled_tell};

SNDFILE* open_spooled(SoundFile& file, SF_INFO& info, std::string& why) {
  const std::lock_guard<std::mutex> lock(open_errors);
  SNDFILE* sf = sf_open_virtual(&spooled_io, SFM_READ, &info, &file);
  if (sf == nullptr) why = sf_strerror(nullptr);
  return sf;
}

// The fixed layout is little-endian; on a big-endian machine the decoder's
// words are turned round in place.
template <typename Word>
void to_little_endian(unsigned char* bytes, std::uint64_t count) {
  if constexpr (std::endian::native == std::endian::big) {
    for (std::uint64_t i = 0; i + sizeof(Word) <= count; i += sizeof(Word)) {
      for (std::size_t k = 0; k < sizeof(Word) / 2; ++k) {
        std::swap(bytes[i + k], bytes[i + sizeof(Word) - 1 - k]);
      }
    }
  } else {
    (void)bytes;
    (void)count;
  }
}

sf_count_t read_frames(SoundFile& file, unsigned char* into, sf_count_t frames) {
  // `into` is the start of a frame in a buffer aligned for any word (a
  // stream window's pages, a read-ahead's blocks), so it is aligned for the
  // decoder's words.
  switch (file.kind.type) {
    case SampleKind::Type::integer:
      return sf_readf_int(file.sf, reinterpret_cast<int*>(into), frames);
    case SampleKind::Type::float32:
      return sf_readf_float(file.sf, reinterpret_cast<float*>(into), frames);
    case SampleKind::Type::float64:
      return sf_readf_double(file.sf, reinterpret_cast<double*>(into), frames);
  }
  return -1;
}

std::int64_t read_decoded(void* state, std::uint64_t offset, unsigned char* into,
                          std::uint64_t count) {
  SoundFile& file = *static_cast<SoundFile*>(state);
  const auto fb = static_cast<std::uint64_t>(decoded_frame_bytes(file));
  if (offset != file.next_offset) {
    if (sf_seek(file.sf, static_cast<sf_count_t>(offset / fb), SEEK_SET) < 0) {
      file.failure = sf_strerror(file.sf);
      return -1;
    }
    file.next_offset = offset;
  }
  const sf_count_t got = read_frames(file, into, static_cast<sf_count_t>(count / fb));
  if (got < 0 || sf_error(file.sf) != SF_ERR_NO_ERROR) {
    file.failure = sf_strerror(file.sf);
    return -1;
  }
  const std::uint64_t bytes = static_cast<std::uint64_t>(got) * fb;
  // A decoder that skips what it cannot decode (a frame whose checksum
  // fails) gives fewer frames than the file holds, and says nothing itself.
  if (got == 0 && file.frames) {
    file.failure = "decoding ended at frame " + std::to_string(offset / fb) + " of " +
                   std::to_string(*file.frames);
  }
  if (file.kind.type == SampleKind::Type::float64) {
    to_little_endian<std::uint64_t>(into, bytes);
  } else {
    to_little_endian<std::uint32_t>(into, bytes);
  }
  file.next_offset += bytes;
  return static_cast<std::int64_t>(bytes);
}

std::string_view decoded_failure(const void* state) {
  return static_cast<const SoundFile*>(state)->failure;
}

}  // namespace

SoundOpen sound_open(const std::string& name, SoundFile& file, std::string& why) {
  file = SoundFile{};
  why.clear();
  if (name.empty()) return SoundOpen::cannot_open;
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return SoundOpen::cannot_open;
  }
  file.fd = fd;
  SF_INFO info{};
  SNDFILE* sf = nullptr;
  switch (kind_of(fd)) {
    case Kind::regular:
      file.watched_fd = fd;
      sf = open_decoder(fd, info, why);
      break;
    case Kind::stream:
      if (spool(fd, file.spooled, why)) sf = open_spooled(file, info, why);
      break;
    case Kind::other: sf = open_decoder(fd, info, why); break;
  }
  if (sf == nullptr) {
    sound_close(file);
    return SoundOpen::cannot_open;
  }
  file.sf = sf;
  const std::optional<SampleKind> kind = lossless_kind(info.format & SF_FORMAT_SUBMASK);
  if (!kind) {
    why = format_name(info.format & SF_FORMAT_SUBMASK);
    sound_close(file);
    return SoundOpen::lossy;
  }
  file.format = info.format;
  file.channels = info.channels;
  file.sample_rate = info.samplerate;
  file.frames = known_frames(info);
  file.kind = *kind;
  return SoundOpen::opened;
}

void sound_close(SoundFile& file) {
  if (file.sf != nullptr) sf_close(file.sf);
  if (file.fd >= 0) close(file.fd);
  file = SoundFile{};
}

std::int64_t decoded_frame_bytes(const SoundFile& file) {
  return std::int64_t{file.channels} * decoded_sample_bytes(file.kind);
}

StreamSource decoded_source(SoundFile& file) {
  StreamSource source;
  source.state = &file;
  source.read = read_decoded;
  source.frame_bytes = static_cast<std::uint64_t>(decoded_frame_bytes(file));
  source.why_failed = decoded_failure;
  return source;
}

bool sound_formats_agree(const SoundFile& a, const SoundFile& b) {
  return a.sample_rate == b.sample_rate && a.channels == b.channels && a.kind == b.kind;
}

std::string container_name(const SoundFile& file) {
  return format_name(file.format & SF_FORMAT_TYPEMASK);
}

std::string encoding_name(const SoundFile& file) {
  return format_name(file.format & SF_FORMAT_SUBMASK);
}

}  // namespace wavtwin
