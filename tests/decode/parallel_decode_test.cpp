// One FLAC decoded by several decoders at once gives what one decoder
// reading from the start gives: the same bytes, the same end and the same
// failure, with stretches that fall across FLAC's own blocks, with damage
// inside a stretch and across a boundary, and with a seek table that lies;
// and the kept file's MD5 of its samples is the one decoder's (a damaged
// file's never the intact one's), whether the hasher or the kept decoder
// took them.
#include "decode/parallel_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "decode/decoded_bytes.h"
#include "decode/decoded_run.h"
#include "decode/sound_file.h"
#include "tests/decode/audio_tools.h"
#include "tests/support/refusal_sink.h"
#include "tests/support/wav_fixture.h"

namespace {

using namespace wavtwin;

// What a run reading a source in order sees: every byte, then the end or a
// failure.
struct Reading {
  Bytes bytes;
  std::string failure;  // "" at a plain end
  bool operator==(const Reading&) const = default;
};

Reading read_all(ByteSource& source, std::uint64_t frames_a_read) {
  Reading r;
  std::vector<unsigned char> piece(frames_a_read * source.unit());
  for (;;) {
    const Result<std::uint64_t> n = source.read(r.bytes.size(), piece.data(), piece.size());
    if (!n) {
      r.failure = n.why().empty() ? "(a failure)" : n.why();
      return r;
    }
    if (*n == 0) return r;
    r.bytes.insert(r.bytes.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(*n));
  }
}

SoundFile opened(const std::string& path) {
  Result<SoundFile> sound = sound_open(path);
  if (!sound) throw std::runtime_error(path + ": " + sound.why());
  return std::move(*sound);
}

// A failure ends the read it comes in, whatever that read had decoded
// before it: so the reads of a damaged file must be alike for the two to
// be alike.
Reading one_decoder(const std::string& path, std::uint64_t frames_a_read = 4096) {
  SoundFile sound = opened(path);
  DecodedBytes decoded(sound);
  return read_all(decoded, frames_a_read);
}

struct Parallel {
  SoundFile kept;
  std::vector<SoundFile> decoders;
  std::unique_ptr<ParallelDecode> source;
};

std::unique_ptr<Parallel> parallel(const std::string& path, std::size_t decoders,
                                   std::uint64_t stretch) {
  auto p = std::make_unique<Parallel>(Parallel{opened(path), {}, nullptr});
  for (std::size_t d = 0; d < decoders; ++d) p->decoders.push_back(opened(path));
  std::vector<SoundFile*> each;
  for (SoundFile& d : p->decoders) each.push_back(&d);
  p->source = std::make_unique<ParallelDecode>(p->kept, each, stretch);
  return p;
}

// The kept file's MD5 once the parallel reading is over, the rest read by
// the kept decoder as after a run.
Md5Digest parallel_md5(Parallel& p) {
  p.source.reset();
  const std::optional<FileChecksum> sum = sound_checksum(p.kept);
  if (!sum) throw std::runtime_error("no MD5 stored");
  return sum->computed;
}

// The same for one decoder reading the file from its start.
Md5Digest one_decoder_md5(const std::string& path) {
  SoundFile sound = opened(path);
  const std::optional<FileChecksum> sum = sound_checksum(sound);
  if (!sum) throw std::runtime_error(path + ": no MD5 stored");
  return sum->computed;
}

std::string flac_of(const TempDir& dir, const std::string& stem, const Pcm& pcm,
                    std::vector<std::string> options = {}) {
  const std::string wav = write_plain_wav(dir, stem + ".wav", pcm);
  const std::string out = (dir.path() / (stem + ".flac")).string();
  std::vector<std::string> args{"flac", "--silent", "--force"};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"-o", out, wav});
  must_run(args);
  return out;
}

TEST(ParallelDecode, GivesWhatOneDecoderGivesAcrossStretchesAndPieces) {
  TempDir dir;
  const std::string flac = flac_of(dir, "noise", noise_pcm(2, 24, 50000));
  const Reading expected = one_decoder(flac);
  ASSERT_EQ(expected.failure, "");
  ASSERT_EQ(expected.bytes.size(), 50000u * 8);
  SoundFile alone = opened(flac);
  const std::optional<FileChecksum> sum = sound_checksum(alone);
  ASSERT_TRUE(sum);
  ASSERT_EQ(sum->computed, sum->stored);  // flac's own: the bytes hashed are the right ones
  const Md5Digest md5 = sum->computed;
  // Stretches shorter than, equal to and longer than flac's 4096-frame
  // blocks, and one that holds the whole file.
  for (const std::uint64_t stretch : {16u, 1000u, 4096u, 7777u, 60000u}) {
    for (const std::size_t decoders : {2u, 3u}) {
      for (const std::uint64_t piece : {1u, 333u, 10000u}) {
        SCOPED_TRACE(std::to_string(stretch) + " " + std::to_string(decoders) + " " +
                     std::to_string(piece));
        const auto p = parallel(flac, decoders, stretch);
        EXPECT_TRUE(read_all(*p->source, piece) == expected);
        EXPECT_FALSE(p->source->went_on_alone());
        EXPECT_EQ(parallel_md5(*p), md5);
      }
    }
  }
}

// Read to its end, the file is hashed by the hasher stretch by stretch, the
// last one too, and each once: the kept decoder never decodes a frame.
TEST(ParallelDecode, TheHasherTakesEveryStretchToTheLast) {
  TempDir dir;
  const std::string flac = flac_of(dir, "noise", noise_pcm(2, 16, 20000));
  const auto p = parallel(flac, 2, 1000);
  const Reading got = read_all(*p->source, 4096);
  ASSERT_EQ(got.failure, "");
  ASSERT_EQ(got.bytes.size(), 20000u * 8);
  p->source.reset();
  ASSERT_TRUE(p->kept.flac_md5);
  EXPECT_EQ(p->kept.flac_md5->hashed, 20000u * 8);
  EXPECT_EQ(p->kept.next_offset(), 0u) << "the kept decoder decoded what the hasher left";
  EXPECT_EQ(parallel_md5(*p), one_decoder_md5(flac));
}

// A decoder whose first frames are not those the decoder before it gave
// past its stretch was sent to the wrong place (here: a copy whose frames
// 1000 to 1015 differ, where its stretch begins): the kept decoder goes
// on alone, and the bytes are those of the file.
TEST(ParallelDecode, ADecoderThatDisagreesWhereItsStretchBeginsIsLeft) {
  TempDir dir;
  const Pcm pcm = noise_pcm(2, 16, 5000);
  const std::string flac = flac_of(dir, "noise", pcm);
  const std::string other = flac_of(dir, "other", corrupt_frames(pcm, 1000, 16));
  SoundFile kept = opened(flac);
  SoundFile first = opened(flac);
  SoundFile second = opened(other);
  ParallelDecode source(kept, {&first, &second}, 1000);
  EXPECT_TRUE(read_all(source, 4096) == one_decoder(flac));
  EXPECT_TRUE(source.went_on_alone());
}

// A read that is not where the last one ended is the kept decoder's.
TEST(ParallelDecode, AReadElsewhereIsTheKeptDecodersRead) {
  TempDir dir;
  const std::string flac = flac_of(dir, "noise", noise_pcm(2, 16, 30000));
  const Reading expected = one_decoder(flac);
  const auto p = parallel(flac, 2, 1000);
  std::vector<unsigned char> piece(500 * 8);
  ASSERT_TRUE(p->source->read(0, piece.data(), piece.size()));
  const std::uint64_t at = 20000 * 8;
  const Result<std::uint64_t> n = p->source->read(at, piece.data(), piece.size());
  ASSERT_TRUE(n) << n.why();
  ASSERT_GT(*n, 0u);
  EXPECT_TRUE(std::equal(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(*n),
                         expected.bytes.begin() + static_cast<std::ptrdiff_t>(at)));
  EXPECT_TRUE(p->source->went_on_alone());
  EXPECT_EQ(parallel_md5(*p), one_decoder_md5(flac));
  // The run stopped part of the way: the hash goes on from where it ended.
  const auto early = parallel(flac, 2, 1000);
  ASSERT_TRUE(early->source->read(0, piece.data(), piece.size()));
  EXPECT_EQ(parallel_md5(*early), one_decoder_md5(flac));
}

// Damage shows as it shows to one decoder, wherever it lies: the bytes
// before it, then the decoder's own words.
TEST(ParallelDecode, DamageEndsTheReadingAsForOneDecoder) {
  TempDir dir;
  const std::string flac = flac_of(dir, "noise", noise_pcm(2, 16, 40000), {"--blocksize=1152"});
  const Bytes whole = file_bytes(flac);
  const Md5Digest intact_md5 = one_decoder_md5(flac);
  const struct {
    const char* name;
    double at;  // of the file's bytes
    std::size_t length;
    bool flipped = false;  // one bit inside a frame: its checksum fails
  } damages[] = {
      {"early", 0.1, 64}, {"middle", 0.5, 64},       {"late", 0.9, 200},
      {"cut", 0.7, 0},    {"flipped", 0.5, 0, true}, {"flipped_late", 0.83, 0, true},
  };
  for (const auto& d : damages) {
    SCOPED_TRACE(d.name);
    const std::size_t at = static_cast<std::size_t>(static_cast<double>(whole.size()) * d.at);
    Bytes damaged = d.length == 0 ? slice(whole, 0, at)
                                  : cat({slice(whole, 0, at), Bytes(d.length, 'X'),
                                         slice(whole, at + d.length, whole.size())});
    if (d.flipped) {
      damaged = whole;
      damaged[at] ^= 0x10;
    }
    const std::string path = dir.write(std::string(d.name) + ".flac", damaged);
    const Reading expected = one_decoder(path, 777);
    EXPECT_NE(expected.failure, "");
    for (const std::uint64_t stretch : {1152u, 5000u}) {
      SCOPED_TRACE(stretch);
      const auto p = parallel(path, 2, stretch);
      const Reading got = read_all(*p->source, 777);
      EXPECT_EQ(got.failure, expected.failure);
      EXPECT_EQ(got.bytes.size(), expected.bytes.size());
      EXPECT_TRUE(got.bytes == expected.bytes);
      // Where the hash of a file that cannot be decoded stops depends on
      // how it was read; it never passes for the intact file's.
      EXPECT_NE(parallel_md5(*p), intact_md5);
    }
  }
}

// The seek table's points moved: a decoder sent by it to the wrong place
// must never be taken for right.
TEST(ParallelDecode, ASeekTableThatLiesChangesNothing) {
  TempDir dir;
  const std::string flac =
      flac_of(dir, "noise", noise_pcm(2, 16, 60000), {"--blocksize=1024", "-S", "1024x"});
  Bytes lying = file_bytes(flac);
  // Walk the metadata blocks to the SEEKTABLE (type 3); each point is a
  // sample number, a byte offset and a frame count (8 + 8 + 2 bytes).
  std::size_t at = 4;
  bool found = false;
  for (;;) {
    const unsigned char type = lying.at(at) & 0x7F;
    const bool last = (lying.at(at) & 0x80) != 0;
    const std::size_t length =
        std::size_t{lying[at + 1]} << 16 | std::size_t{lying[at + 2]} << 8 | lying[at + 3];
    if (type == 3) {
      found = true;
      // Every point's offset moved to the next point's.
      const std::size_t points = length / 18;
      for (std::size_t p = 0; p + 1 < points; ++p) {
        std::copy_n(lying.begin() + static_cast<std::ptrdiff_t>(at + 4 + (p + 1) * 18 + 8), 8,
                    lying.begin() + static_cast<std::ptrdiff_t>(at + 4 + p * 18 + 8));
      }
    }
    if (last) break;
    at += 4 + length;
  }
  ASSERT_TRUE(found);
  const std::string path = dir.write("lying.flac", lying);
  const Reading expected = one_decoder(flac);
  for (const std::uint64_t stretch : {1024u, 3000u}) {
    SCOPED_TRACE(stretch);
    const auto p = parallel(path, 2, stretch);
    EXPECT_TRUE(read_all(*p->source, 4096) == expected);
    EXPECT_EQ(parallel_md5(*p), one_decoder_md5(path));
  }
}

// Where the hasher or a decoder cannot start, the reads fail and say so
// (the run ends with that message) and nothing waits for the threads that
// did start.
TEST(ParallelDecode, AThreadThatCannotStartFailsTheReads) {
  TempDir dir;
  const std::string flac = flac_of(dir, "noise", noise_pcm(2, 16, 5000));
  for (const unsigned started : {0u, 1u, 2u}) {
    fail_thread_starts_after(started);
    const auto p = parallel(flac, 3, 1000);
    fail_thread_starts_after(std::nullopt);
    const Reading got = read_all(*p->source, 4096);
    EXPECT_TRUE(got.bytes.empty()) << started;
    EXPECT_NE(got.failure.find("a thread could not be started"), std::string::npos)
        << started << ": " << got.failure;
  }
}

// The decoded run of a FLAC against its WAV when no thread can be had,
// decoded on several (8 cores) or read ahead on one (1 core): the run ends
// with the load-error box for the FLAC and the reason.
TEST(ParallelDecode, TheRunWithoutThreadsEndsWithTheReason) {
  TempDir dir;
  const Pcm pcm = noise_pcm(2, 16, 300000);
  const std::string flac = flac_of(dir, "noise", pcm);
  const std::string wav = (dir.path() / "noise.wav").string();
  for (const unsigned cores : {8u, 1u}) {
    RefusalSink sink;
    fail_thread_starts_after(0);
    const RunResult result = run_decoded_comparison(flac, wav, sink, nullptr, cores);
    fail_thread_starts_after(std::nullopt);
    EXPECT_FALSE(result.summarised) << cores;
    EXPECT_EQ(sink.which, 1) << cores;
    EXPECT_NE(sink.detail.find("a thread could not be started"), std::string::npos)
        << cores << ": " << sink.detail;
  }
}

}  // namespace
