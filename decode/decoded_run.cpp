#include "decode/decoded_run.h"

#include <limits>
#include <optional>

#include "decode/read_ahead.h"
#include "decode/sound_file.h"
#include "engine/compare_streams.h"
#include "engine/load_pair.h"

namespace wavtwin {

namespace {

// Closes an opened file when the run leaves, on every path.
struct OpenSound {
  SoundFile file{};
  bool open = false;
  ~OpenSound() {
    if (open) sound_close(file);
  }
};

bool open_one(const std::string& name, int which, OpenSound& sound, RunSink& sink) {
  std::string why;
  switch (sound_open(name, sound.file, why)) {
    case SoundOpen::opened: sound.open = true; return true;
    case SoundOpen::cannot_open: sink.refused({RefusalKind::cannot_open, which, name, why}); break;
    case SoundOpen::lossy: sink.refused({RefusalKind::lossy, which, name, why}); break;
  }
  return false;
}

std::uint32_t clamped32(std::uint64_t value) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, 0xffffffffu));
}

// The decoded samples described as the WAV header of the same data would
// describe them, for the printers that read headers.
WaveInfo decoded_wave_info(const SoundFile& file, const std::string& name) {
  const std::int64_t fb = decoded_frame_bytes(file);
  WaveInfo info{};
  info.file_name = name.c_str();
  info.format_tag = file.kind.type == SampleKind::Type::integer ? 1 : 3;
  info.channels = static_cast<std::int16_t>(file.channels);
  info.sample_rate = static_cast<std::uint32_t>(file.sample_rate);
  info.bits_per_sample = static_cast<std::int16_t>(decoded_sample_bytes(file.kind) * 8);
  info.block_align = static_cast<std::int16_t>(fb);
  info.bytes_per_sec =
      clamped32(static_cast<std::uint64_t>(file.sample_rate) * static_cast<std::uint64_t>(fb));
  info.data_size = clamped32(file.frames.value_or(0) * static_cast<std::uint64_t>(fb));
  info.plain_fmt = 1;
  return info;
}

DecodedFormat decoded_format(const SoundFile& file) {
  return {container_name(file), encoding_name(file), sample_kind_name(file.kind)};
}

bool open_window(const SoundFile& file, const StreamSource& source, StreamWindow& window,
                 std::string_view& why) {
  const std::int64_t fb = decoded_frame_bytes(file);
  const bool opened = file.frames
                          ? open_source_window(source, file.watched_fd,
                                               *file.frames * source.frame_bytes, fb, window)
                          : hold_source_whole(source, window);
  if (!opened) why = source.why_failed(source.state);
  return opened;
}

// Plain PCM and float samples cost little more to decode than the copy
// that a read-ahead adds, and their copies would take a core's time from a
// compressed file's decoder; a compressed encoding costs several times the
// copy. FLAC names its encodings after the PCM widths.
bool decodes_slowly(const SoundFile& file) {
  switch (file.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE: return (file.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC;
    default: return true;
  }
}

// The file's decoded samples, through a read-ahead where decoding is slow.
StreamSource read_source(SoundFile& file, std::optional<ReadAhead>& ahead) {
  if (!decodes_slowly(file)) return decoded_source(file);
  ahead.emplace(decoded_source(file), read_block_bytes());
  return ahead->source();
}

}  // namespace

RunResult run_decoded_comparison(const std::string& file1_name, const std::string& file2_name,
                                 RunSink& sink, RunProgress* progress) {
  const RunResult refused{false, 0, 0, 0, 0, 0};

  // Declared first so that the windows are freed before the files close.
  OpenSound sound1;
  OpenSound sound2;
  if (!open_one(file1_name, 1, sound1, sink) || !open_one(file2_name, 2, sound2, sink)) {
    return refused;
  }
  // A frame's bytes must fit the 16-bit block alignment of the description
  // (libsndfile itself opens no more than 1024 channels).
  if (!sound_formats_agree(sound1.file, sound2.file) ||
      sound1.file.channels > std::numeric_limits<std::int16_t>::max() / 8) {
    sink.refused({RefusalKind::bad_format, 0, {}});
    return refused;
  }
  const std::int64_t fb = decoded_frame_bytes(sound1.file);
  const WaveInfo info1 = decoded_wave_info(sound1.file, file1_name);
  const WaveInfo info2 = decoded_wave_info(sound2.file, file2_name);
  const DecodedFormat format1 = decoded_format(sound1.file);
  const DecodedFormat format2 = decoded_format(sound2.file);
  sink.formats_accepted({info1, info2, &format1, &format2});

  // A compressed file decoded on a thread of its own while the run
  // compares. Declared after the files and before the windows: the threads
  // stop before the files close, and after the windows are done with them.
  std::optional<ReadAhead> ahead1;
  std::optional<ReadAhead> ahead2;
  const StreamSource source1 = read_source(sound1.file, ahead1);
  const StreamSource source2 = read_source(sound2.file, ahead2);

  LoadedPair loaded;
  const OpenWindow open = [&](int which, StreamWindow& window, std::string_view& why) {
    return which == 1 ? open_window(sound1.file, source1, window, why)
                      : open_window(sound2.file, source2, window, why);
  };
  if (!load_pair(open, file1_name, file2_name, fb, sink, loaded)) return refused;
  return compare_streams(loaded, fb, file1_name, file2_name, sink, progress);
}

}  // namespace wavtwin
