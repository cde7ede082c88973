/*
 * Checks the header written for plain WAV files from two sides: read back through wav_open, and
 * compared byte for byte with a file from the test fixture. Another test looks at the derived PCM
 * fields alone, before they are laid out as bytes.
 */
#include "wav/wav_writer.h"

#include <gtest/gtest.h>

#include "tests/support/wav_fixture.h"
#include "wav/wav_header.h"

using namespace wavtwin;

namespace {

// A format and the data size to declare. No samples follow the header on disk, which the reader
// accepts because it stops at the data chunk.
struct Written {
  const char* name;
  WavFormat format;
  std::uint32_t data_bytes;
};

// What the header reader makes of each header is what was written, up to
// the largest values the fields hold.
TEST(CanonicalHeader, ReadsBackAsWritten) {
  // The last case declares the largest data size whose RIFF size, 36 more, still fits in 32 bits.
  const Written cases[] = {
      {"16-bit stereo", pcm_format(2, 44100, 16), 714280},
      {"8-bit mono", pcm_format(1, 8000, 8), 1},
      {"24-bit 5.1", pcm_format(6, 96000, 24), 0},
      {"extensible tag, widest fields",
       {0xFFFE, 0xFFFF, 0xFFFFFFFF, 0x8000, 0x87654321, 0xFFFE},
       0xFFFFFFFF - 36},
  };
  TempDir dir;
  for (const Written& c : cases) {
    SCOPED_TRACE(c.name);
    const auto header = canonical_header(c.format, c.data_bytes);
    const std::string path = dir.write("a.wav", Bytes(header.begin(), header.end()));
    Result<WavFile> opened = wav_open(path);
    ASSERT_TRUE(opened);
    const WaveInfo& info = opened->info;
    EXPECT_EQ(opened->data_offset, 44u);
    // The reader adds the 8 bytes that the RIFF size leaves out; in the last case both sides wrap
    // to 7.
    EXPECT_EQ(info.file_size, 36u + c.data_bytes + 8u);
    EXPECT_EQ(info.data_size, c.data_bytes);
    EXPECT_EQ(info.plain_fmt, 1);
    EXPECT_EQ(info.format_tag, c.format.format_tag);
    // The record holds this field signed, so 0xFFFF arrives as -1 and is cast back to compare.
    EXPECT_EQ(static_cast<std::uint16_t>(info.channels), c.format.channels);
    EXPECT_EQ(info.sample_rate, c.format.sample_rate);
    EXPECT_EQ(static_cast<std::uint16_t>(info.bits_per_sample), c.format.bits_per_sample);
    EXPECT_EQ(info.bytes_per_sec, c.format.bytes_per_sec);
    EXPECT_EQ(static_cast<std::uint16_t>(info.block_align), c.format.block_align);
    wav_close(*opened);
  }
}

TEST(CanonicalHeader, DerivesThePcmFieldsFromTheFrame) {
  // Six channels of 3 bytes make a frame of 18.
  const WavFormat f = pcm_format(6, 96000, 24);
  EXPECT_EQ(f.format_tag, 1);
  EXPECT_EQ(f.block_align, 18);
  EXPECT_EQ(f.bytes_per_sec, 96000u * 18u);
}

// The fixture and the generators write the same bytes for a plain file.
TEST(CanonicalHeader, IsWhatThePlainFixtureWrites) {
  const Bytes samples = noise(10, 4);
  const Bytes fixture = wav_bytes(stereo16(samples));
  const auto header = canonical_header(pcm_format(2, 44100, 16), 40);
  EXPECT_EQ(fixture, cat({Bytes(header.begin(), header.end()), samples}));
}

}  // namespace
