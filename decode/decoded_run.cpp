#include "decode/decoded_run.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include "decode/decoded_bytes.h"
#include "decode/parallel_decode.h"
#include "decode/read_ahead.h"
#include "decode/sound_file.h"
#include "decode/widened_bytes.h"
#include "engine/compare_streams.h"
#include "engine/file_bytes.h"
#include "engine/held_bytes.h"
#include "engine/load_pair.h"
#include "engine/source_stack.h"
#include "engine/watched_bytes.h"

namespace wavtwin {

namespace {

// The file opened, or the refusal told: a lossy encoding is opened as any
// other file, and refused here.
std::optional<SoundFile> open_one(const std::string& name, int which, RunSink& sink) {
  Result<SoundFile> opened = sound_open(name);
  if (!opened) {
    sink.refused({RefusalKind::cannot_open, which, name, opened.why()});
    return std::nullopt;
  }
  if (!opened->kind) {
    const std::string encoding = encoding_name(*opened);
    sink.refused({RefusalKind::lossy, which, name, encoding});
    return std::nullopt;
  }
  return std::move(*opened);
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
  info.format_tag = file.kind->type == SampleKind::Type::integer ? 1 : 3;
  info.channels = static_cast<std::int16_t>(file.channels);
  info.sample_rate = static_cast<std::uint32_t>(file.sample_rate);
  info.bits_per_sample = static_cast<std::int16_t>(decoded_sample_bytes(*file.kind) * 8);
  info.block_align = static_cast<std::int16_t>(fb);
  info.bytes_per_sec =
      clamped32(static_cast<std::uint64_t>(file.sample_rate) * static_cast<std::uint64_t>(fb));
  info.data_size = clamped32(file.frames.value_or(0) * static_cast<std::uint64_t>(fb));
  info.plain_fmt = 1;
  return info;
}

bool compared_as_stored(const SoundFile& file1, const SoundFile& file2) {
  return file1.direct && file2.direct && stored_alike(*file1.direct, *file2.direct);
}

// The held bytes of samples compared as they stand, described as the WAV
// header of the same data would describe them.
WaveInfo stored_wave_info(const WaveInfo& shown, const StoredSamples& stored) {
  WaveInfo info = shown;
  const std::uint64_t fb = stored.stored_frame_bytes();
  info.bits_per_sample = static_cast<std::int16_t>(stored.sample_bytes * 8);
  info.block_align = static_cast<std::int16_t>(fb);
  info.bytes_per_sec = clamped32(std::uint64_t{info.sample_rate} * fb);
  info.data_size = clamped32(stored.data_bytes);
  return info;
}

DecodedFormat decoded_format(const SoundFile& file) {
  return {container_name(file), encoding_name(file), sample_kind_name(*file.kind)};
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

// The sources a file's held chunk reads through: its stored samples
// widened where they are plain, else its decoded frames, read ahead where
// decoding is slow; watched for another program's writes where it is a
// regular file. The file itself is the caller's and outlives them.
class DecodedSources {
 public:
  // `decoders`: how many may decode a compressed file at once.
  DecodedSources(SoundFile& file, const std::string& name, unsigned decoders, bool as_stored)
      : file_(file), as_stored_(as_stored) {
    if (as_stored) {
      stages_.push<FileBytes>(file.file, file.direct->data_offset);
      return;
    }
    if (file.direct) {
      stages_.push<WidenedBytes>(stages_.push<FileBytes>(file.file, 0), *file.direct);
      return;
    }
    if (decode_in_parallel(name, decoders)) return;
    ByteSource& decoded = stages_.push<DecodedBytes>(file);
    if (decodes_slowly(file)) stages_.push<ReadAhead>(decoded, read_block_bytes());
  }

  // `readers`: the crew that reads ahead a regular file compared as stored.
  Status hold(const RunSettings& settings, unsigned readers, HeldBytes& held) {
    if (!file_.frames) return hold_whole(held, *stages_.top());
    if (file_.watched) {
      const Result<FileStamp> counted = file_stamp(file_.file);
      if (!counted) return Failure{};
      stages_.push<WatchedBytes>(*stages_.top(), file_.file, *counted);
    }
    return hold_first_block(held, *stages_.top(),
                            *file_.frames * static_cast<std::uint64_t>(settings.frame_bytes),
                            settings, as_stored_ && file_.watched ? readers : 0);
  }

  // What follows the audio, as whichever decoder read the file's end found.
  std::uint64_t decoders_trailing_bytes() const {
    std::uint64_t most = 0;
    for (const SoundFile* decoder : decoders_) most = std::max(most, decoder->trailing_bytes);
    return most;
  }

 private:
  // A FLAC file whose header gives its length, decoded by `decoders` at
  // once: the file opened that many times more. False, with nothing put
  // on, when it cannot be (a pipe, a stream written without its length,
  // whose seek points libsndfile does not know, or one decoder only).
  bool decode_in_parallel(const std::string& name, unsigned decoders) {
    if (decoders < 2 || !file_.watched || !file_.frames || file_.frames_counted ||
        (file_.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_FLAC) {
      return false;
    }
    std::vector<SoundFile> opened;
    for (unsigned d = 0; d < decoders; ++d) {
      Result<SoundFile> again = sound_open(name);
      if (!again || again->frames != file_.frames || !sound_formats_agree(*again, file_)) {
        return false;
      }
      // The run's own file hashes the samples, in order.
      again->flac_md5.reset();
      opened.push_back(std::move(*again));
    }
    for (SoundFile& decoder : opened) {
      decoders_.push_back(&stages_.push<SoundFile>(std::move(decoder)));
    }
    stages_.push<ParallelDecode>(file_, std::vector<SoundFile*>(decoders_));
    return true;
  }

  SoundFile& file_;
  const bool as_stored_;
  SourceStack stages_;
  std::vector<SoundFile*> decoders_;  // among the stages
};

static_assert(!std::is_copy_constructible_v<DecodedSources> &&
                  !std::is_copy_assignable_v<DecodedSources> &&
                  !std::is_move_constructible_v<DecodedSources> &&
                  !std::is_move_assignable_v<DecodedSources>,
              "the held bytes read through the sources where they stand");

// The cores a compressed file may decode on: the run's, less one for the
// walk, one for each file whose samples are hashed on a thread of their own
// and one for the rest of the run (the other file's reading, the system),
// but never more than three eighths of them, shared by the files that
// decode slowly and rounded up. A FLAC's hash is taken in order, on one
// core, and it is what a run against its WAV waits for: measured on 8
// cores, a 24-bit FLAC against its WAV took 0.35 s with 6 decoders, 0.33 s
// with 5 and 4, a 16-bit one 0.21 s with 6 and 5 and 0.23 s with 4; on 2
// cores, one FLAC took 0.66 s with 2 decoders and 0.91 s with 1.
unsigned decoders_each(const std::array<SoundFile*, 2>& sounds, const SoundFile& file,
                       unsigned cores) {
  if (!decodes_slowly(file)) return 1;
  unsigned slow = 0;
  unsigned hashed = 0;
  for (const SoundFile* s : sounds) {
    if (!decodes_slowly(*s)) continue;
    ++slow;
    if (s->flac_md5) ++hashed;
  }
  const unsigned spare = cores - std::min(2 + hashed, cores * 3 / 8);
  return std::max(1u, (spare + slow - 1) / slow);
}

// Each file's own checksum, read on to its end where the run stopped
// before it.
void tell_checksums(const std::array<SoundFile*, 2>& sounds, RunSink& sink, RunResult& result) {
  for (std::size_t f = 0; f < 2; ++f) {
    const std::optional<FileChecksum> checksum = sound_checksum(*sounds[f]);
    if (!checksum) continue;
    if (!checksum->matches()) (f == 0 ? result.checksum_failed1 : result.checksum_failed2) = true;
    sink.checksum_checked({static_cast<int>(f + 1), *checksum});
  }
}

// Both files compared through sources of this call's own: a compressed
// file is decoded on threads of its own while the run compares, and they
// stop before this returns, so before the files close and before the
// checksums read them on.
std::optional<RunResult> compare_decoded(const std::array<SoundFile*, 2>& sounds,
                                         const std::array<std::string, 2>& names, bool as_stored,
                                         const RunSettings& settings, unsigned cores, RunSink& sink,
                                         RunProgress* progress) {
  std::array<DecodedSources, 2> sources{
      DecodedSources(*sounds[0], names[0], decoders_each(sounds, *sounds[0], cores), as_stored),
      DecodedSources(*sounds[1], names[1], decoders_each(sounds, *sounds[1], cores), as_stored)};
  const unsigned readers = readers_each(cores);
  const OpenHeld open_held = [&](int which, HeldBytes& held) {
    return sources[static_cast<std::size_t>(which - 1)].hold(settings, readers, held);
  };
  const std::optional<RunResult> result =
      load_and_compare(open_held, settings, names, sink, progress);
  if (!result) return result;
  for (std::size_t f = 0; f < 2; ++f) {
    sounds[f]->trailing_bytes =
        std::max(sounds[f]->trailing_bytes, sources[f].decoders_trailing_bytes());
  }
  return result;
}

}  // namespace

RunResult run_decoded_comparison(const std::string& file1_name, const std::string& file2_name,
                                 RunSink& sink, RunProgress* progress, unsigned cores) {
  const RunResult refused{false, 0, 0, 0, 0, 0};
  const std::array<std::string, 2> names{file1_name, file2_name};

  std::optional<SoundFile> sound1 = open_one(file1_name, 1, sink);
  if (!sound1) return refused;
  std::optional<SoundFile> sound2 = open_one(file2_name, 2, sink);
  if (!sound2) return refused;
  // A frame's bytes must fit the 16-bit block alignment of the description
  // (libsndfile itself opens no more than 1024 channels).
  if (!sound_formats_agree(*sound1, *sound2) ||
      sound1->channels > std::numeric_limits<std::int16_t>::max() / 8) {
    sink.refused({RefusalKind::bad_format, 0, {}});
    return refused;
  }
  const bool as_stored = compared_as_stored(*sound1, *sound2);
  const RunSettings settings{as_stored
                                 ? static_cast<std::int64_t>(sound1->direct->stored_frame_bytes())
                                 : decoded_frame_bytes(*sound1)};
  const WaveInfo info1 = decoded_wave_info(*sound1, file1_name);
  const WaveInfo info2 = decoded_wave_info(*sound2, file2_name);
  const DecodedFormat format1 = decoded_format(*sound1);
  const DecodedFormat format2 = decoded_format(*sound2);
  if (as_stored) {
    const WaveInfo held = stored_wave_info(info1, *sound1->direct);
    sink.formats_accepted({info1, info2, &format1, &format2, &held, sound1->direct->big_endian});
  } else {
    sink.formats_accepted({info1, info2, &format1, &format2});
  }

  const std::array<SoundFile*, 2> sounds{&*sound1, &*sound2};
  const std::optional<RunResult> compared =
      compare_decoded(sounds, names, as_stored, settings, cores, sink, progress);
  if (!compared) return refused;
  RunResult result = *compared;
  if (result.summarised) tell_checksums(sounds, sink, result);
  for (std::size_t f = 0; f < 2; ++f) {
    if (sounds[f]->trailing_bytes > 0) {
      sink.trailing_bytes({static_cast<int>(f + 1), sounds[f]->trailing_bytes});
    }
  }
  // Audio past a header's length was never compared, so the files cannot
  // be said to agree.
  if (result.summarised) {
    for (std::size_t f = 0; f < 2; ++f) {
      const std::uint64_t past = sounds[f]->frames_past_length;
      if (past == 0) continue;
      sink.frames_past_length({static_cast<int>(f + 1), past, *sounds[f]->frames});
      (f == 0 ? result.not_compared1 : result.not_compared2) += static_cast<std::int64_t>(past);
    }
  }
  return result;
}

}  // namespace wavtwin
