#include "decode/flac_verify_stretches.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "decode/flac_byte_stream.h"
#include "decode/flac_frame_words.h"
#include "engine/ordered_work.h"

namespace wavtwin {

namespace {

// Small enough that the stretches under way hold a few MiB of samples,
// large enough that the frame each decoder reads past its end is a small
// share of its work.
constexpr std::uint64_t stretch_bytes = 1 << 19;

// "fLaC" and the STREAMINFO block marked as the last one: what each
// stretch's decoder reads before the frames.
using Head = std::array<unsigned char, 4 + 4 + 34>;

struct Info {
  Head head{};
  FlacCheck check;  // its format, length and stored MD5
  std::uint64_t audio_start = 0;
};

std::uint64_t bits_at(const unsigned char* b, int from, int count) {
  std::uint64_t v = 0;
  for (int k = from; k < from + count; ++k) v = v << 1 | ((b[k / 8] >> (7 - k % 8)) & 1u);
  return v;
}

// The STREAMINFO block and where the frames begin, from the metadata
// blocks' own headers.
std::optional<Info> read_info(const PlatformFile& file, std::uint64_t size) {
  Info info;
  if (read_at(file, 0, info.head.data(), info.head.size()) !=
          static_cast<std::int64_t>(info.head.size()) ||
      std::memcmp(info.head.data(), "fLaC", 4) != 0 || (info.head[4] & 0x7F) != 0) {
    return std::nullopt;
  }
  std::uint64_t at = 4;
  for (;;) {
    unsigned char block[4];
    if (at + 4 > size || read_at(file, at, block, 4) != 4) return std::nullopt;
    at += 4 + (std::uint64_t{block[1]} << 16 | std::uint64_t{block[2]} << 8 | block[3]);
    if (block[0] & 0x80) break;
  }
  if (at >= size) return std::nullopt;
  info.audio_start = at;
  info.head[4] |= 0x80;
  const unsigned char* si = info.head.data() + 8;
  info.check.sample_rate = static_cast<int>(bits_at(si, 80, 20));
  info.check.channels = static_cast<int>(bits_at(si, 100, 3)) + 1;
  info.check.bits = static_cast<int>(bits_at(si, 103, 5)) + 1;
  info.check.declared_frames = bits_at(si, 108, 36);
  std::copy(si + 18, si + 34, info.check.stored.begin());
  info.check.size = size;
  return info;
}

std::uint8_t crc8(const unsigned char* b, std::size_t n) {
  std::uint8_t crc = 0;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= b[i];
    for (int k = 0; k < 8; ++k)
      crc = static_cast<std::uint8_t>(crc & 0x80 ? crc << 1 ^ 0x07 : crc << 1);
  }
  return crc;
}

// The length of a frame header that starts at `b` (with `n` bytes there),
// 0 when none does: a sync code, no reserved value, the stream's channel
// count, and a CRC-8 that holds.
std::size_t frame_header_at(const unsigned char* b, std::size_t n, int channels) {
  if (n < 6 || b[0] != 0xFF || (b[1] & 0xFE) != 0xF8) return 0;
  const unsigned block_code = b[2] >> 4, rate_code = b[2] & 0xF;
  const unsigned assignment = b[3] >> 4, size_code = (b[3] >> 1) & 7;
  if (block_code == 0 || rate_code == 0xF || assignment > 10 || size_code == 3 || (b[3] & 1)) {
    return 0;
  }
  if ((assignment < 8 ? static_cast<int>(assignment) + 1 : 2) != channels) return 0;
  std::size_t at = 4;
  int extra = 0;
  for (unsigned mask = 0x80; (b[at] & mask) && mask > 1; mask >>= 1) ++extra;
  if (extra == 1 || extra > 6) return 0;
  at += extra == 0 ? 1 : static_cast<std::size_t>(extra);
  at += block_code == 6 ? 1 : block_code == 7 ? 2 : 0;
  at += rate_code == 12 ? 1 : rate_code >= 13 ? 2 : 0;
  if (at + 1 > n) return 0;
  return crc8(b, at) == b[at] ? at + 1 : 0;
}

// Where the first frame header at or after `from` starts, before `limit`,
// looked for a window at a time.
std::optional<std::uint64_t> first_frame(const PlatformFile& file, std::uint64_t from,
                                         std::uint64_t limit, int channels) {
  constexpr std::size_t window = 1 << 16;
  constexpr std::size_t longest_header = 16;
  const auto bytes = std::make_unique_for_overwrite<unsigned char[]>(window + longest_header);
  for (std::uint64_t at = from; at < limit; at += window) {
    const std::int64_t got = read_at(file, at, bytes.get(), window + longest_header);
    if (got <= 0) return std::nullopt;
    const auto n = static_cast<std::size_t>(got);
    for (std::size_t i = 0; i < std::min(n, window) && at + i < limit; ++i) {
      if (frame_header_at(bytes.get() + i, n - i, channels) > 0) return at + i;
    }
  }
  return std::nullopt;
}

// Bytes that grow without being zeroed first, as the samples are laid out.
struct LaidOut {
  std::unique_ptr<unsigned char[]> bytes;
  std::size_t size = 0;
  std::size_t capacity = 0;

  // Room for `more` bytes past the end, and the shuffle's 16 after them.
  unsigned char* room_for(std::size_t more) {
    if (size + more + 16 > capacity) {
      const std::size_t grown = std::max(2 * capacity, size + more + 16);
      auto larger = std::make_unique_for_overwrite<unsigned char[]>(grown);
      if (size > 0) std::memcpy(larger.get(), bytes.get(), size);
      bytes = std::move(larger);
      capacity = grown;
    }
    return bytes.get() + size;
  }
};

struct Stretch {
  bool whole = false;
  std::uint64_t start = 0;  // of its first frame
  std::uint64_t end = 0;    // after its last frame
  std::uint64_t frames = 0;
  std::uint64_t decoded = 0;  // bytes in the comparison's layout that the samples make
  LaidOut laid_out;
};

// One stretch's decoder: the head, then the file from `start`; it keeps
// the frames that start before `boundary`.
struct StretchPass {
  FlacByteStream stream;
  const Info* info = nullptr;
  const FlacMd5* md5 = nullptr;  // for its layout only
  std::uint64_t boundary = 0;
  bool failed = false;
  bool reached_boundary = false;
  std::vector<unsigned char> words;
  Stretch out;
};

StretchPass& stretch_of(void* data) { return flac_pass_of<StretchPass>(data); }

FLAC__StreamDecoderWriteStatus take_stretch_frame(const FLAC__StreamDecoder* decoder,
                                                  const FLAC__Frame* frame,
                                                  const FLAC__int32* const channel[], void* data) {
  StretchPass& p = stretch_of(data);
  // This frame starts where the one before it ended.
  if (p.out.end >= p.boundary) {
    p.reached_boundary = true;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  const std::uint32_t samples = frame->header.blocksize;
  const auto channels = static_cast<std::uint32_t>(p.info->check.channels);
  if (frame->header.channels != channels) {
    p.failed = true;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  frame_words(channel, samples, channels, p.info->check.bits, p.words);
  const auto laid = static_cast<std::size_t>(flac_layout_bytes(*p.md5, p.words.size()));
  to_flac_layout(*p.md5, p.words.data(), p.words.size(), p.out.laid_out.room_for(laid));
  p.out.laid_out.size += laid;
  p.out.decoded += p.words.size();
  p.out.frames += samples;
  FLAC__uint64 end = 0;
  if (!FLAC__stream_decoder_get_decode_position(decoder, &end)) {
    p.failed = true;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  p.out.end = flac_file_offset(p.stream, end);
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void stretch_fault(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data) {
  stretch_of(data).failed = true;
}

// `laid_out`: the buffer of a stretch hashed before, filled again. A
// buffer of this size is mapped and unmapped by the system each time it is
// made anew, and those calls stop every thread of the process for a moment.
Stretch decode_stretch(const PlatformFile& file, const Info& info, const FlacMd5& md5,
                       std::uint64_t begin, std::uint64_t boundary, std::uint64_t size,
                       LaidOut&& laid_out) {
  StretchPass p;
  p.out.laid_out = std::move(laid_out);
  p.out.laid_out.size = 0;
  p.stream = flac_stream_over(file, size);
  p.stream.head = info.head;
  p.info = &info;
  p.md5 = &md5;
  p.boundary = boundary;
  const std::optional<std::uint64_t> start =
      begin == info.audio_start ? std::optional(begin)
                                : first_frame(file, begin, boundary, info.check.channels);
  if (!start) return {};
  p.stream.from = *start;
  p.out.start = *start;
  p.out.end = *start;
  // Room for the samples of a stretch that packs them four times as tight
  // as plain bytes would, without growing; pages untouched cost nothing.
  p.out.laid_out.room_for(static_cast<std::size_t>(4 * stretch_bytes));
  const Result<FlacDecoder> decoder =
      start_flac_decoder(p.stream, &p, take_stretch_frame, nullptr, stretch_fault);
  if (!decoder) return {};
  FLAC__stream_decoder_process_until_end_of_stream(decoder->get());
  const bool at_file_end = boundary >= size && p.out.end == size;
  p.out.whole =
      !p.failed && !p.stream.read_failed && p.out.frames > 0 && (p.reached_boundary || at_file_end);
  return std::move(p.out);
}

}  // namespace

Result<std::optional<FlacCheck>> flac_verify_in_stretches(const PlatformFile& file,
                                                          std::uint64_t size, unsigned cores) {
  const std::optional<FlacCheck> not_vouched;
  std::optional<Info> info = read_info(file, size);
  if (!info || info->check.channels <= 0 || info->check.declared_frames == 0) return not_vouched;
  FlacCheck check = info->check;
  FlacMd5 md5 = flac_md5_start(check.stored, check.bits);
  const std::uint64_t stretches = (size - info->audio_start + stretch_bytes - 1) / stretch_bytes;
  const auto begin_of = [&](std::uint64_t k) { return info->audio_start + k * stretch_bytes; };

  // A slot more than the decoders, so that each of them decodes while the
  // stretch before theirs is hashed.
  const auto decoders = static_cast<unsigned>(std::min<std::uint64_t>(cores, stretches));
  std::vector<Stretch> slots(decoders + std::size_t{1});
  OrderedWork work({.capacity = slots.size(), .items = stretches});
  const Status started = work.start(decoders, [&](unsigned) {
    try {
      while (const std::optional<std::uint64_t> k = work.claim()) {
        Stretch& slot = slots[*k % slots.size()];
        slot = decode_stretch(file, *info, md5, begin_of(*k), std::min(begin_of(*k + 1), size),
                              size, std::move(slot.laid_out));
        work.fill(*k);
      }
    } catch (const std::bad_alloc&) {
      work.stop(Failure{"out of memory"});
    }
  });
  if (!started) return started.failure();

  // Once a stretch fails, the work stops: what is under way is only waited
  // for.
  std::uint64_t end = info->audio_start;
  std::uint64_t offset = 0;
  for (std::uint64_t k = 0; k < stretches; ++k) {
    if (work.await(k) != Awaited::filled) return work.failure().value_or(Failure{});
    const Stretch& s = slots[k % slots.size()];
    if (!s.whole || s.start != end) return not_vouched;
    flac_md5_take_laid_out(md5, offset, s.decoded, s.laid_out.bytes.get());
    offset += s.decoded;
    check.frames += s.frames;
    end = s.end;
    work.release(k + 1);
  }
  if (end != size || check.frames != check.declared_frames) return not_vouched;
  check.audio_end = end;
  check.computed = flac_md5_digest(md5);
  check.in_stretches = true;
  return std::optional(std::move(check));
}

}  // namespace wavtwin
