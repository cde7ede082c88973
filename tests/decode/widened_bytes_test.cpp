// Plain samples read as bytes and widened give exactly the bytes the decoder
// gives, in every container and encoding that sox and ffmpeg write, read in
// pieces of every size; and the files where our walk and libsndfile
// disagree (a lying size, an encoding the walk does not widen) are left to
// the decoder.
#include "decode/widened_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "decode/decoded_bytes.h"
#include "decode/sound_file.h"
#include "engine/file_bytes.h"
#include "tests/decode/audio_tools.h"
#include "tests/support/wav_fixture.h"

namespace {

using namespace wavtwin;

// Every byte a source gives, read in pieces of `frames_a_read` frames.
Bytes read_all(ByteSource& source, std::uint64_t frames_a_read) {
  Bytes all;
  std::vector<unsigned char> piece(frames_a_read * source.unit());
  for (;;) {
    const Result<std::uint64_t> n = source.read(all.size(), piece.data(), piece.size());
    EXPECT_TRUE(n) << n.why();
    if (!n || *n == 0) return all;
    EXPECT_EQ(*n % source.unit(), 0u);
    all.insert(all.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(*n));
  }
}

Bytes decoded_bytes(const std::string& path) {
  Result<SoundFile> sound = sound_open(path);
  EXPECT_TRUE(sound) << sound.why();
  if (!sound) return {};
  DecodedBytes decoded(*sound);
  return read_all(decoded, 4096);
}

// The same file read both ways; whether it was read as bytes.
bool reads_as_decoded(const std::string& path, std::size_t frames) {
  const Bytes decoded = decoded_bytes(path);
  Result<SoundFile> sound = sound_open(path);
  EXPECT_TRUE(sound) << sound.why();
  if (!sound) return false;
  EXPECT_EQ(decoded.size(), frames * static_cast<std::size_t>(decoded_frame_bytes(*sound)));
  if (!sound->direct) return false;
  for (const std::uint64_t piece :
       {std::uint64_t{1}, std::uint64_t{7}, std::uint64_t{4093}, std::uint64_t{1} << 20}) {
    SCOPED_TRACE(piece);
    FileBytes stored(sound->file, 0);
    WidenedBytes pcm(stored, *sound->direct);
    EXPECT_TRUE(read_all(pcm, piece) == decoded);
  }
  return true;
}

struct Written {
  const char* name;
  std::vector<std::string> options;  // ffmpeg's, or sox's after "-" where the first is "sox"
  const char* extension;
};

TEST(WidenedBytes, GiveTheDecodersBytesInEveryPlainContainer) {
  TempDir dir;
  constexpr std::size_t frames = 9000;
  const std::string source = write_plain_wav(dir, "source.wav", noise_pcm(3, 24, frames));
  const Written cases[] = {
      {"u8.wav", {"sox", "-e", "unsigned-integer", "-b", "8"}, ".wav"},
      {"s16.wav", {"sox", "-b", "16"}, ".wav"},
      {"s24.wav", {"sox", "-b", "24"}, ".wav"},
      {"s32.wav", {"sox", "-b", "32"}, ".wav"},
      {"f32.wav", {"sox", "-e", "floating-point", "-b", "32"}, ".wav"},
      {"f64.wav", {"sox", "-e", "floating-point", "-b", "64"}, ".wav"},
      {"s8.aiff", {"sox", "-b", "8"}, ".aiff"},
      {"s16.aiff", {"sox", "-b", "16"}, ".aiff"},
      {"s24.aiff", {"sox", "-b", "24"}, ".aiff"},
      {"s32.aiff", {"sox", "-b", "32"}, ".aiff"},
      {"f32.aifc", {"sox", "-e", "floating-point", "-b", "32"}, ".aifc"},
      {"sowt.aifc", {"-c:a", "pcm_s16le", "-f", "aiff"}, ".aifc"},
      {"s24be.caf", {"-c:a", "pcm_s24be", "-f", "caf"}, ".caf"},
      {"s16le.caf", {"-c:a", "pcm_s16le", "-f", "caf"}, ".caf"},
      {"f32be.caf", {"-c:a", "pcm_f32be", "-f", "caf"}, ".caf"},
      {"s24.w64", {"-c:a", "pcm_s24le", "-f", "w64"}, ".w64"},
      {"f32.w64", {"-c:a", "pcm_f32le", "-f", "w64"}, ".w64"},
      {"f64.w64", {"-c:a", "pcm_f64le", "-f", "w64"}, ".w64"},
      {"s24.rf64", {"-c:a", "pcm_s24le", "-rf64", "always"}, ".wav"},
      {"s16-extensible.wav", {"-c:a", "pcm_s16le"}, ".wav"},
  };
  for (const Written& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = (dir.path() / (std::string(c.name) + c.extension)).string();
    if (c.options.at(0) == "sox") {
      std::vector<std::string> args{"sox", source};
      args.insert(args.end(), c.options.begin() + 1, c.options.end());
      args.push_back(out);
      must_run(args);
    } else {
      must_run(ffmpeg_args(source, c.options, out));
    }
    EXPECT_TRUE(reads_as_decoded(out, frames));
  }
  // BW64: ffmpeg's RF64 under the other id, which libsndfile cannot open
  // itself.
  Bytes bw64 = file_bytes((dir.path() / "s24.rf64.wav").string());
  std::copy_n("BW64", 4, bw64.begin());
  EXPECT_TRUE(reads_as_decoded(dir.write("s24.bw64", bw64), frames));
}

void put_be32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (std::size_t k = 0; k < 4; ++k) b[at + k] = static_cast<unsigned char>(v >> (24 - 8 * k));
}
void put_le32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (std::size_t k = 0; k < 4; ++k) b[at + k] = static_cast<unsigned char>(v >> (8 * k));
}
std::size_t find(const Bytes& b, const char* id) {
  const auto at = std::search(b.begin(), b.end(), id, id + 4);
  EXPECT_NE(at, b.end()) << id;
  return static_cast<std::size_t>(at - b.begin());
}

// Headers written by hand where the tools write none such: an AIFF whose
// samples start after an offset in their SSND chunk, and sizes that lie.
// Read as bytes or not, the bytes are the decoder's.
TEST(WidenedBytes, OddAndLyingHeadersGiveTheDecodersBytes) {
  TempDir dir;
  constexpr std::size_t frames = 5000;
  const std::string source = write_plain_wav(dir, "source.wav", noise_pcm(2, 16, frames));
  const std::string aiff = (dir.path() / "plain.aiff").string();
  must_run({"sox", source, aiff});
  const Bytes plain_aiff = file_bytes(aiff);
  const std::size_t ssnd = find(plain_aiff, "SSND");

  // Twelve bytes of something before the samples, the SSND offset saying so.
  Bytes offset_aiff = plain_aiff;
  offset_aiff.insert(offset_aiff.begin() + static_cast<std::ptrdiff_t>(ssnd + 16), 12, 0xAB);
  put_be32(offset_aiff, ssnd + 8, 12);
  const std::uint32_t ssnd_size = static_cast<std::uint32_t>(offset_aiff[ssnd + 4]) << 24 |
                                  offset_aiff[ssnd + 5] << 16 | offset_aiff[ssnd + 6] << 8 |
                                  offset_aiff[ssnd + 7];
  put_be32(offset_aiff, ssnd + 4, ssnd_size + 12);
  put_be32(offset_aiff, 4, static_cast<std::uint32_t>(offset_aiff.size() - 8));
  EXPECT_TRUE(reads_as_decoded(dir.write("offset.aiff", offset_aiff), frames));

  // A data chunk that says it runs far past the end of the file.
  const Bytes wav = file_bytes(source);
  Bytes long_data = wav;
  put_le32(long_data, find(wav, "data") + 4, 0x7FFFFFF0);
  reads_as_decoded(dir.write("long-data.wav", long_data), frames);

  // An RF64 whose ds64 chunk gives more sample bytes than there are.
  const std::string rf64 = (dir.path() / "s16.rf64").string();
  must_run(ffmpeg_args(source, {"-c:a", "pcm_s16le", "-rf64", "always", "-f", "wav"}, rf64));
  Bytes long_ds64 = file_bytes(rf64);
  put_le32(long_ds64, find(long_ds64, "ds64") + 8 + 8, 0x40000000);
  reads_as_decoded(dir.write("long-ds64.wav", long_ds64), frames);

  // Trailing chunks after the data are never read as samples.
  Bytes with_list = wav;
  const Bytes list{'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
  with_list.insert(with_list.end(), list.begin(), list.end());
  put_le32(with_list, 4, static_cast<std::uint32_t>(with_list.size() - 8));
  EXPECT_TRUE(reads_as_decoded(dir.write("list-after.wav", with_list), frames));
}

}  // namespace
