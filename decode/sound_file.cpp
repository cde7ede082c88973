#include "decode/sound_file.h"

#include <algorithm>
#include <bit>
#include <mutex>
#include <utility>
#include <vector>

#include "decode/container_walk.h"
#include "decode/flac_scan.h"
#include "decode/stored_samples.h"
#include "engine/pipe_spool.h"

namespace wavtwin {

// A file's decoder: libsndfile's handle, and where it stands, kept in step
// with it: set where the handle is sent, moved on by what a read gives.
struct SoundDecoder {
  static SNDFILE* handle(const SoundFile& file) { return file.sf_.get(); }
  static void take(SoundFile& file, SNDFILE* sf) { file.sf_.reset(sf); }
  static void close(SoundFile& file) { file.sf_.reset(); }
  // To the frame at `offset`; false, the decoder where it stood, when
  // libsndfile cannot go there.
  static bool seek(SoundFile& file, std::uint64_t offset, std::uint64_t frame_bytes) {
    if (sf_seek(file.sf_.get(), static_cast<sf_count_t>(offset / frame_bytes), SEEK_SET) < 0) {
      return false;
    }
    file.next_offset_ = offset;
    return true;
  }
  static void moved_on(SoundFile& file, std::uint64_t bytes) { file.next_offset_ += bytes; }
};

namespace {

// libsndfile keeps the reason of a failed open in one place for the whole
// process; runs on several threads take turns to open and read it.
std::mutex open_errors;

// Whether the file says how many frames it holds before it is read;
// libsndfile gives 0 or its largest count where it does not.
std::optional<std::uint64_t> known_frames(const SF_INFO& info) {
  if (info.frames <= 0 || info.frames == SF_COUNT_MAX) return std::nullopt;
  return static_cast<std::uint64_t>(info.frames);
}

// More than this through a pipe is taken for a stream that does not end
// (`<(cat /dev/zero)`) rather than for a recording: a stream has to be
// spooled whole, and a longer recording is better given as a file.
constexpr std::uint64_t most_spooled = std::uint64_t{4} << 30;

// The whole of a pipe, read to its end into a spool that stands for it
// from then on. False when that fails or the stream goes on past
// most_spooled.
bool spool(SoundFile& sound, std::string& why) {
  Result<PipeSpool> spooled = spool_pipe(sound.file, most_spooled + 1);
  if (!spooled) {
    why = spooled.why();
    return false;
  }
  if (spooled->size > most_spooled) {
    why = "more than 4 GiB through a pipe";
    return false;
  }
  sound.file = std::move(spooled->file);
  sound.spooled = true;
  return true;
}

// libsndfile's virtual file: a regular file, a pipe's spool or a device,
// or a stretch of the first two.
DataWindow& window_of(void* user) { return *static_cast<DataWindow*>(user); }

sf_count_t window_length(void* user) {
  const DataWindow& w = window_of(user);
  if (w.size) return static_cast<sf_count_t>(*w.size);
  // A device says nothing of its length, as its system stamp does not.
  if (w.stream) return 0;
  const Result<FileStamp> stamp = file_stamp(w.file);
  if (!stamp) return 0;
  return static_cast<sf_count_t>(stamp->size - std::min(stamp->size, w.offset));
}

sf_count_t window_seek(sf_count_t offset, int whence, void* user) {
  DataWindow& w = window_of(user);
  const sf_count_t base = whence == SEEK_CUR ? w.at : whence == SEEK_END ? window_length(user) : 0;
  const sf_count_t to = base + offset;
  // A device is read once, in order: it stays where it is.
  if (w.stream) return to == w.at ? to : -1;
  if (to < 0 || (w.size && to > window_length(user))) return -1;
  w.at = to;
  return to;
}

sf_count_t window_read(void* into, sf_count_t count, void* user) {
  DataWindow& w = window_of(user);
  if (count <= 0) return 0;
  auto* bytes = static_cast<unsigned char*>(into);
  std::int64_t got = 0;
  if (w.stream) {
    got = read_on(w.file, bytes, static_cast<std::uint64_t>(count));
  } else {
    std::uint64_t want = static_cast<std::uint64_t>(count);
    if (w.size) {
      const auto at = static_cast<std::uint64_t>(w.at);
      want = at >= *w.size ? 0 : std::min(want, *w.size - at);
    }
    // A regular file's read may come short; libsndfile takes a short read
    // for the end, so the rest is asked for until the end or a failure.
    while (static_cast<std::uint64_t>(got) < want) {
      const std::int64_t n = read_at(
          w.file, w.offset + static_cast<std::uint64_t>(w.at) + static_cast<std::uint64_t>(got),
          bytes + got, want - static_cast<std::uint64_t>(got));
      if (n <= 0) break;
      got += n;
    }
  }
  if (got < 0) return 0;
  w.at += got;
  return got;
}

sf_count_t window_tell(void* user) { return window_of(user).at; }

SF_VIRTUAL_IO window_io{window_length, window_seek, window_read, nullptr, window_tell};

// libsndfile opened over `window`, which the sound file keeps once it opens.
SNDFILE* open_window(SoundFile& sound, std::unique_ptr<DataWindow> window, SF_INFO& info,
                     std::string& why) {
  SNDFILE* sf = nullptr;
  {
    const std::lock_guard<std::mutex> lock(open_errors);
    sf = sf_open_virtual(&window_io, SFM_READ, &info, window.get());
    if (sf == nullptr) why = sf_strerror(nullptr);
  }
  if (sf != nullptr) sound.window = std::move(window);
  return sf;
}

// A window over the whole of the file, a pipe's spool or a device; null
// with the system's words when the file cannot be had twice.
std::unique_ptr<DataWindow> whole_window(const SoundFile& sound, std::string& why) {
  auto window = std::make_unique<DataWindow>();
  Result<PlatformFile> again = duplicate(sound.file);
  if (!again) {
    why = again.why();
    return nullptr;
  }
  window->file = std::move(*again);
  window->stream = !sound.watched && !sound.spooled;
  return window;
}

SNDFILE* open_whole(SoundFile& sound, SF_INFO& info, std::string& why) {
  std::unique_ptr<DataWindow> window = whole_window(sound, why);
  if (!window) return nullptr;
  return open_window(sound, std::move(window), info, why);
}

// libsndfile's headerless subtype for the walked format; 0 for none.
int raw_subtype(const WalkedContainer& c) {
  if (c.format_tag == 3) {
    return c.bits_per_sample == 32   ? SF_FORMAT_FLOAT
           : c.bits_per_sample == 64 ? SF_FORMAT_DOUBLE
                                     : 0;
  }
  if (c.format_tag != 1) return 0;
  switch (c.bits_per_sample) {
    case 8: return SF_FORMAT_PCM_U8;
    case 16: return SF_FORMAT_PCM_16;
    case 24: return SF_FORMAT_PCM_24;
    case 32: return SF_FORMAT_PCM_32;
    default: return 0;
  }
}

// Our own walk over a regular file or a pipe's spool; empty for a
// container it does not know.
std::optional<WalkOutcome> walk_of(const SoundFile& sound) {
  const Result<FileStamp> stamp = file_stamp(sound.file);
  if (!stamp) return std::nullopt;
  const PlatformFile* file = &sound.file;
  const ReadAt read = [file](std::uint64_t at, unsigned char* into, std::uint64_t count) {
    return read_at(*file, at, into, count);
  };
  return walk_container(read, stamp->size);
}

// A BW64 file or a Wave64 of floats, walked by us: its samples read by
// libsndfile as headerless ones.
Result<SNDFILE*> open_walked(SoundFile& sound, const WalkedContainer& c, SF_INFO& info) {
  const int subtype = raw_subtype(c);
  if (subtype == 0) return Result<SNDFILE*>(Failure{"Unsupported encoding"});
  std::string why;
  std::unique_ptr<DataWindow> window = whole_window(sound, why);
  if (!window) return Result<SNDFILE*>(Failure{why});
  window->stream = false;
  window->offset = c.data_offset;
  window->size = c.data_bytes;
  info = SF_INFO{};
  info.format = SF_FORMAT_RAW | subtype | SF_ENDIAN_LITTLE;
  info.channels = c.channels;
  info.samplerate = static_cast<int>(c.sample_rate);
  SNDFILE* sf = open_window(sound, std::move(window), info, why);
  if (sf == nullptr) return Result<SNDFILE*>(Failure{why});
  sound.container = walked_container_name(c.kind);
  return Result<SNDFILE*>(sf);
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
  // `into` is the start of a frame in a buffer aligned for any word (the
  // held bytes' pages, a read-ahead's blocks), so it is aligned for the
  // decoder's words.
  SNDFILE* sf = SoundDecoder::handle(file);
  switch (file.kind->type) {
    case SampleKind::Type::integer: return sf_readf_int(sf, reinterpret_cast<int*>(into), frames);
    case SampleKind::Type::float32:
      return sf_readf_float(sf, reinterpret_cast<float*>(into), frames);
    case SampleKind::Type::float64:
      return sf_readf_double(sf, reinterpret_cast<double*>(into), frames);
  }
  return -1;
}

// After libsndfile stopped on a FLAC: whether what stopped it lies after the
// last audio frame, found by a pass of our own over the whole file.
bool tell_trailing_bytes(SoundFile& file) {
  if ((file.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_FLAC || file.audio_end) return false;
  const Result<FlacScan> scan = flac_scan(file.file);
  // Fewer frames than the header promises: the file was cut or damaged, and
  // what follows its last frame is no tag.
  if (!scan || scan->trailing_bytes() == 0 || (file.frames && scan->frames < *file.frames)) {
    return false;
  }
  file.audio_end = scan->frames * static_cast<std::uint64_t>(decoded_frame_bytes(file));
  file.trailing_bytes = scan->trailing_bytes();
  return true;
}

// What the file stores of its own samples' MD5, to be checked as they are
// read. A FLAC whose header gives too few frames has audio that is never
// read, so its MD5 cannot be checked; a pipe's FLAC is spooled and checked
// as a file is.
void take_checksum(SoundFile& sound, int format) {
  if (!sound.kind || (!sound.watched && !sound.spooled)) return;
  if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC) {
    if (sound.frames_past_length > 0 || sound.kind->type != SampleKind::Type::integer) return;
    const Result<FlacStreamInfo> info = flac_stream_info(sound.file);
    if (!info || info->md5 == Md5Digest{}) return;
    sound.flac_md5 = std::make_unique<FlacMd5>(flac_md5_start(info->md5, info->bits_per_sample));
    return;
  }
  if (!sound.container.empty()) return;  // a BW64 or Wave64 walked by us: no RIFF chunks
  const Result<FileStamp> stamp = file_stamp(sound.file);
  if (!stamp) return;
  const PlatformFile* file = &sound.file;
  sound.bwf_md5 =
      find_bwf_md5([file](std::uint64_t at, unsigned char* into,
                          std::uint64_t count) { return read_at(*file, at, into, count); },
                   stamp->size);
}

}  // namespace

Result<std::uint64_t> sound_read(SoundFile& file, std::uint64_t offset, unsigned char* into,
                                 std::uint64_t count) {
  const auto fb = static_cast<std::uint64_t>(decoded_frame_bytes(file));
  if (offset != file.next_offset() && !SoundDecoder::seek(file, offset, fb)) {
    return Failure{sf_strerror(SoundDecoder::handle(file))};
  }
  if (file.audio_end && offset >= *file.audio_end) return std::uint64_t{0};
  // The frames before the damage are read as any others; the read that
  // would end with them is the one that meets it.
  if (file.damage && file.frames && offset / fb + count / fb >= *file.frames) {
    return Failure{*file.damage};
  }
  sf_count_t got = read_frames(file, into, static_cast<sf_count_t>(count / fb));
  if (got < 0 || sf_error(SoundDecoder::handle(file)) != SF_ERR_NO_ERROR) {
    const std::string why = sf_strerror(SoundDecoder::handle(file));
    if (!file.audio_end) tell_trailing_bytes(file);
    if (!file.audio_end) return Failure{why};
    // The frames before the bytes that are not audio are the file's last.
    got = std::clamp<sf_count_t>(got, 0, static_cast<sf_count_t>((*file.audio_end - offset) / fb));
  }
  // A decoder that skips what it cannot decode (a frame whose checksum
  // fails) gives fewer frames than the file holds, and says nothing itself.
  if (got == 0 && file.frames && offset / fb < *file.frames) {
    return Failure{"decoding ended at frame " + std::to_string(offset / fb) + " of " +
                   std::to_string(*file.frames)};
  }
  const std::uint64_t bytes = static_cast<std::uint64_t>(got) * fb;
  if (file.kind->type == SampleKind::Type::float64) {
    to_little_endian<std::uint64_t>(into, bytes);
  } else {
    to_little_endian<std::uint32_t>(into, bytes);
  }
  if (file.flac_md5) flac_md5_take(*file.flac_md5, offset, into, bytes);
  SoundDecoder::moved_on(file, bytes);
  return bytes;
}

namespace {

// Whether the samples our walk found read, widened, as the decoder reads
// them: a stretch at the start, in the middle and at the end, which a wrong
// data offset, width or byte order would not pass.
bool reads_as_decoded(SoundFile& sound, const StoredSamples& layout) {
  const std::uint64_t frames = *sound.frames;
  const std::uint64_t stretch = std::min<std::uint64_t>(frames, 1024);
  const std::uint64_t stored_frame = layout.stored_frame_bytes();
  const std::uint64_t widened_frame = layout.widened_frame_bytes();
  std::vector<unsigned char> stored(stretch * stored_frame);
  std::vector<unsigned char> widened(stretch * widened_frame);
  std::vector<unsigned char> decoded(stretch * widened_frame);
  bool same = true;
  for (const std::uint64_t at : {std::uint64_t{0}, (frames - stretch) / 2, frames - stretch}) {
    const Result<std::uint64_t> got =
        sound_read(sound, at * widened_frame, decoded.data(), decoded.size());
    if (!got || *got != decoded.size() ||
        read_at(sound.file, layout.data_offset + at * stored_frame, stored.data(), stored.size()) !=
            static_cast<std::int64_t>(stored.size())) {
      same = false;
      break;
    }
    widen_frames(layout, stored.data(), stretch, widened.data());
    if (widened != decoded) {
      same = false;
      break;
    }
  }
  // The decoder is taken back to the start for the run.
  if (!SoundDecoder::seek(sound, 0, widened_frame)) return false;
  return same;
}

// The layout of the samples where they can be read as bytes: the walk and
// libsndfile agree on their kind, width and count, and they read the same.
std::optional<StoredSamples> direct_layout(SoundFile& sound, const WalkedContainer& c) {
  if (!sound.frames || c.channels != sound.channels) return std::nullopt;
  std::optional<StoredSamples> layout = stored_samples(c, sound.format & SF_FORMAT_SUBMASK);
  if (!layout || layout->data_bytes / layout->stored_frame_bytes() != *sound.frames ||
      layout->widened_frame_bytes() != static_cast<std::uint64_t>(decoded_frame_bytes(sound))) {
    return std::nullopt;
  }
  if (*sound.frames == 0 || !reads_as_decoded(sound, *layout)) return std::nullopt;
  return layout;
}

}  // namespace

std::optional<FileChecksum> sound_checksum(SoundFile& file) {
  if (!file.flac_md5 && !file.bwf_md5) return std::nullopt;
  constexpr std::uint64_t block = 1 << 18;
  const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(block);
  if (file.flac_md5) {
    FlacMd5& md5 = *file.flac_md5;
    const std::uint64_t fb = static_cast<std::uint64_t>(decoded_frame_bytes(file));
    for (;;) {
      const Result<std::uint64_t> n = sound_read(file, md5.hashed, buffer.get(), block / fb * fb);
      if (!n || *n == 0) break;
    }
    return FileChecksum{ChecksumKind::flac_md5, md5.stored, flac_md5_digest(md5)};
  }
  const BwfMd5& bwf = *file.bwf_md5;
  if (!bwf.usable()) return FileChecksum{ChecksumKind::bwf_md5, {}, {}, bwf.chunk_bytes};
  Md5Context md5 = md5_start();
  for (std::uint64_t at = 0; at < bwf.data_bytes;) {
    const std::uint64_t want = std::min(block, bwf.data_bytes - at);
    const std::int64_t got = read_at(file.file, bwf.data_offset + at, buffer.get(), want);
    if (got <= 0) break;
    md5_take(md5, buffer.get(), static_cast<std::size_t>(got));
    at += static_cast<std::uint64_t>(got);
  }
  return FileChecksum{ChecksumKind::bwf_md5, bwf.stored, md5_digest(md5)};
}

Result<SoundFile> sound_open(const std::string& name) {
  if (name.empty()) return Failure{};
  Result<PlatformFile> opened = open_for_reading(name);
  if (!opened) return opened.failure();
  SoundFile sound;
  sound.file = std::move(*opened);
  SF_INFO info{};
  SNDFILE* sf = nullptr;
  std::string why;
  std::optional<WalkOutcome> walked;
  const auto walked_or = [&](auto open) {
    walked = walk_of(sound);
    if (!walked || !misread_by_libsndfile(*walked)) return open();
    if (!walked->container) {
      why = walked->why;
      return static_cast<SNDFILE*>(nullptr);
    }
    const Result<SNDFILE*> raw = open_walked(sound, *walked->container, info);
    if (!raw) why = raw.why();
    return raw ? *raw : nullptr;
  };
  if (file_kind(sound.file) == FileKind::regular) {
    sound.watched = true;
    sf = walked_or([&] { return open_whole(sound, info, why); });
  } else if (is_pipe(sound.file)) {
    if (spool(sound, why)) sf = walked_or([&] { return open_whole(sound, info, why); });
  } else {
    // A device, a folder: left to libsndfile, which refuses what it cannot
    // read.
    sf = open_whole(sound, info, why);
  }
  if (sf == nullptr) return Failure{why};
  SoundDecoder::take(sound, sf);
  sound.format = info.format;
  sound.channels = info.channels;
  sound.sample_rate = info.samplerate;
  sound.frames = known_frames(info);
  sound.kind = lossless_kind(info.format & SF_FORMAT_SUBMASK);
  // A FLAC file that does not say its length is counted by a pass that keeps
  // nothing, so that it is read a window at a time like any other file, and
  // so that a last frame cut short or damaged, which the decoder passes over
  // in silence, is found.
  if (!sound.frames && (sound.watched || sound.spooled) &&
      (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC) {
    const Result<FlacPass> pass = flac_pass(sound.file);
    if (!pass) return pass.failure();
    const FlacScan& scan = pass->scan;
    // Damage with nothing before it leaves nothing to compare.
    if (!pass->damage.empty() && scan.frames == 0) return Failure{pass->damage};
    sound.frames = scan.frames;
    sound.frames_counted = true;
    if (!pass->damage.empty()) {
      sound.damage = pass->damage;
    } else if (scan.trailing_bytes() > 0 && sound.kind) {
      // The pass found where the audio ends; reading need not find it again.
      sound.audio_end = scan.frames * static_cast<std::uint64_t>(decoded_frame_bytes(sound));
      sound.trailing_bytes = scan.trailing_bytes();
    }
  }
  if (sound.frames && (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC &&
      (sound.watched || sound.spooled)) {
    const Result<std::uint64_t> past = flac_frames_past_length(sound.file, *sound.frames);
    if (!past) return past.failure();
    sound.frames_past_length = *past;
  }
  if (sound.watched && sound.kind && walked && walked->container) {
    sound.direct = direct_layout(sound, *walked->container);
  }
  take_checksum(sound, info.format);
  return sound;
}

// libsndfile lets go of the descriptor before it closes.
void sound_close(SoundFile& file) {
  SoundDecoder::close(file);
  file.window.reset();
  file.file = PlatformFile{};
}

std::int64_t decoded_frame_bytes(const SoundFile& file) {
  return std::int64_t{file.channels} * decoded_sample_bytes(file.kind.value_or(SampleKind{}));
}

bool sound_formats_agree(const SoundFile& a, const SoundFile& b) {
  return a.sample_rate == b.sample_rate && a.channels == b.channels && a.kind == b.kind;
}
std::string container_name(const SoundFile& file) {
  if (!file.container.empty()) return file.container;
  return format_name(file.format & SF_FORMAT_TYPEMASK);
}

std::string encoding_name(const SoundFile& file) {
  return format_name(file.format & SF_FORMAT_SUBMASK);
}

}  // namespace wavtwin
