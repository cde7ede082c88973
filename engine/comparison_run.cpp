#include "engine/comparison_run.h"

#include <optional>
#include <type_traits>

#include "engine/compare_streams.h"
#include "engine/file_bytes.h"
#include "engine/held_bytes.h"
#include "engine/load_pair.h"
#include "engine/load_samples.h"
#include "engine/pipe_bytes.h"
#include "engine/pipe_spool.h"
#include "engine/source_stack.h"
#include "engine/watched_bytes.h"
#include "wav/wav_header.h"

namespace wavtwin {

namespace {

bool formats_agree(const WaveInfo& a, const WaveInfo& b) {
  return a.plain_fmt != 0 && b.plain_fmt != 0 && a.sample_rate == b.sample_rate &&
         a.channels == b.channels && a.bits_per_sample == b.bits_per_sample;
}

// Both fields as signed 16-bit, the division truncating toward zero. Below 1
// (a sample narrower than a byte, or a negative field) no frame can be
// stepped over.
std::int64_t frame_bytes_of(const WaveInfo& info) {
  return std::int32_t{info.channels} * std::int32_t{info.bits_per_sample} / 8;
}

// The sources one data chunk is read through: a regular file at its
// offsets, watched for another program's writes; a pipe, read on; or a
// pipe's spool, read at its offsets. The file itself is the caller's and
// outlives them.
class ChunkSources {
 public:
  explicit ChunkSources(WavFile& wav) : wav_(wav) {}

  // `readers`: the crew that reads a regular file's chunk ahead.
  Status hold(const RunSettings& settings, unsigned readers, HeldBytes& held) {
    const Result<FileStamp> counted = file_stamp(wav_.file);
    const std::optional<std::uint64_t> length = bytes_to_load(wav_);
    if (!length || !counted) {
      if (declares_no_length(wav_.info.data_size,
                             static_cast<std::uint64_t>(settings.frame_bytes))) {
        return hold_spooled(settings, held);
      }
      PipeBytes& pipe = stages_.push<PipeBytes>(wav_.file, wav_.info.data_size);
      return hold_stream(held, pipe, wav_.info.data_size, settings);
    }
    FileBytes& bytes = stages_.push<FileBytes>(wav_.file, wav_.data_offset);
    WatchedBytes& watched = stages_.push<WatchedBytes>(bytes, wav_.file, *counted);
    return hold_first_block(held, watched, *length, settings, readers);
  }

 private:
  // A pipe whose header does not say its length is counted only at its
  // end, and the count comes before the walk: it is spooled to that end,
  // and its spool held as a regular file is, but without a crew, whose room
  // would take two pipes of 64 channels past 32 MiB. No other program can
  // write to the spool, so it is not watched.
  Status hold_spooled(const RunSettings& settings, HeldBytes& held) {
    Result<PipeSpool> spooled = spool_pipe(wav_.file, wav_.info.data_size);
    if (!spooled) return spooled.failure();
    const PipeSpool& spool = stages_.push<PipeSpool>(std::move(*spooled));
    FileBytes& bytes = stages_.push<FileBytes>(spool.file, 0);
    return hold_first_block(held, bytes, spool.size, settings);
  }

  WavFile& wav_;
  SourceStack stages_;
};

static_assert(!std::is_copy_constructible_v<ChunkSources> &&
                  !std::is_copy_assignable_v<ChunkSources> &&
                  !std::is_move_constructible_v<ChunkSources> &&
                  !std::is_move_assignable_v<ChunkSources>,
              "the held bytes read through the sources where they stand");

}  // namespace

bool files_agree(const RunResult& result) {
  return result.summarised && result.differences == 0 && result.dropped == 0 &&
         result.not_compared1 == 0 && result.not_compared2 == 0;
}

const unsigned char* skip_silence(const unsigned char* buf, std::uint64_t length,
                                  std::int64_t frame_bytes) {
  const std::uint64_t i = first_nonzero(buf, length);
  const auto fb = static_cast<std::uint64_t>(frame_bytes);
  return buf + i / fb * fb;
}

RunResult run_comparison(const std::string& file1_name, const std::string& file2_name,
                         RunSink& sink, RunProgress* progress, unsigned cores) {
  const RunResult refused{false, 0, 0, 0, 0, 0};
  const std::array<std::string, 2> names{file1_name, file2_name};

  Result<WavFile> wav1 = wav_open(file1_name);
  if (!wav1) {
    sink.refused({RefusalKind::cannot_open, 1, file1_name});
    return refused;
  }
  Result<WavFile> wav2 = wav_open(file2_name);
  if (!wav2) {
    sink.refused({RefusalKind::cannot_open, 2, file2_name});
    return refused;
  }

  const RunSettings settings{frame_bytes_of(wav1->info)};
  if (!formats_agree(wav1->info, wav2->info) || settings.frame_bytes < 1) {
    sink.refused({RefusalKind::bad_format, 0, {}});
    return refused;
  }
  sink.formats_accepted({wav1->info, wav2->info});

  std::array<ChunkSources, 2> sources{ChunkSources(*wav1), ChunkSources(*wav2)};
  const unsigned readers = readers_each(cores);
  const OpenHeld open_held = [&](int which, HeldBytes& held) {
    return sources[static_cast<std::size_t>(which - 1)].hold(settings, readers, held);
  };
  return load_and_compare(open_held, settings, names, sink, progress).value_or(refused);
}

}  // namespace wavtwin
