/*
 * Checks which WAV headers wav_open and wav_read_header accept, which they refuse and where they
 * stop reading. The accepted headers come from one table with hand-computed offsets; the refused
 * ones are mostly one good file with bytes replaced, inserted or cut off. Most tests write the
 * bytes to a temporary directory and open them by name, while the last one feeds a pipe, where the
 * reader has to count its own way to the samples.
 */
#include "wav/wav_header.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/descriptors.h"
#include "tests/support/fed_pipe.h"
#include "tests/support/host.h"
#include "tests/support/wav_fixture.h"

using namespace wavtwin;

namespace {

// One header the reader must take. The format fields are compared with the fixture itself, so only
// results that have to be worked out are listed here.
struct Accepted {
  const char* name;
  WavFixture wav;
  // Counted from the start of the file: 12 bytes of RIFF header, 8 of fmt chunk header, the fmt
  // body, any chunks between, and 8 of data chunk header. The canonical layout gives 12 + 8 + 16 +
  // 8 = 44.
  long data_offset;
  // 1 for a declared fmt size of 16 or 18, otherwise 0, even where the extension turns out empty.
  int plain_fmt;
  std::uint32_t data_size;
};

Accepted accepted(const char* name, WavFixture wav, long data_offset, int plain_fmt) {
  // A negative declared size stands for none given, so the real length counts: 10 frames of 4
  // bytes make 40. It has to be taken before the fixture is moved into the result below.
  const auto size = static_cast<std::uint32_t>(wav.declared_data_size >= 0 ? wav.declared_data_size
                                                                           : wav.samples.size());
  return {name, std::move(wav), data_offset, plain_fmt, size};
}

std::vector<Accepted> accepted_cases() {
  const Bytes samples = noise(10, 4);
  std::vector<Accepted> cases;
  cases.push_back(accepted("canonical", {.samples = samples}, 44, 1));
  // With size 18 the two extra bytes are stepped over unread, so the 0x7777 in them must not move
  // the data: 44 + 2 = 46.
  cases.push_back(
      accepted("fmt 18", {.fmt_size = 18, .extension_size = 0x7777, .samples = samples}, 46, 1));
  // The size field and the 22 bytes it announces both follow the 16 fixed ones: 44 + 2 + 22 = 68.
  cases.push_back(accepted(
      "fmt 40, extension 22",
      {.fmt_size = 40, .extension_size = 22, .extension = Bytes(22, 0xEE), .samples = samples}, 68,
      0));
  cases.push_back(accepted(
      "fmt 20, extension 2",
      {.fmt_size = 20, .extension_size = 2, .extension = {1, 2}, .samples = samples}, 48, 0));
  // Every size but 16 and 18 takes the extension path, the sizes below 16
  // among them: the two bytes after the fixed fields are the extension size,
  // and the next chunk header follows right after that many bytes, with no
  // pad byte after an odd extension.
  cases.push_back(accepted("fmt 0, extension 0",
                           {.fmt_size = 0, .extension_size = 0, .samples = samples}, 46, 0));
  cases.push_back(accepted(
      "fmt 14, extension 2",
      {.fmt_size = 14, .extension_size = 2, .extension = {1, 2}, .samples = samples}, 48, 0));
  cases.push_back(accepted(
      "fmt 17, extension 1",
      {.fmt_size = 17, .extension_size = 1, .extension = {0xEE}, .samples = samples}, 47, 0));
  cases.push_back(accepted(
      "fmt 21, extension 3",
      {.fmt_size = 21, .extension_size = 3, .extension = {1, 2, 3}, .samples = samples}, 49, 0));
  // Only 2 + 4 bytes follow the fixed fields here. Going by the declared 50 would look for the
  // next chunk at 20 + 50 = 70, in the middle of the samples.
  cases.push_back(accepted(
      "extension size trusted over fmt size",
      {.fmt_size = 50, .extension_size = 4, .extension = Bytes(4, 0xEE), .samples = samples}, 50,
      0));
  cases.push_back(accepted("LIST before data",
                           {.before_data = {{"LIST", Bytes(26, 'x')}}, .samples = samples}, 44 + 34,
                           1));
  // LIST takes 8 + 3 + 1 pad byte and fact takes 8 + 4, so 12 each. Without the pad byte the walk
  // would read the fact header one byte early.
  cases.push_back(accepted(
      "several chunks, one of odd size with its pad byte",
      {.before_data = {{"LIST", Bytes(3, 'x')}, {"fact", Bytes(4, 1)}}, .samples = samples},
      44 + 12 + 12, 1));
  cases.push_back(accepted("a chunk of several megabytes",
                           {.before_data = {{"junk", Bytes(5u << 20, 7)}}, .samples = samples},
                           44 + 8 + (5l << 20), 1));
  cases.push_back(
      accepted("format tag is not examined", {.format_tag = 0xFFFE, .samples = samples}, 44, 1));
  cases.push_back(accepted("empty data chunk", {.samples = {}}, 44, 1));
  // The declared size is reported as it stands, not measured against the 40 bytes that follow.
  cases.push_back(accepted("data size larger than the file",
                           {.samples = samples, .declared_data_size = 1000000}, 44, 1));
  cases.push_back(accepted("data size of 4 GiB less one",
                           {.samples = samples, .declared_data_size = 0xFFFFFFFF}, 44, 1));
  return cases;
}

TEST(WavOpen, AcceptsHeadersAndStopsAtTheSampleData) {
  TempDir dir;
  for (const Accepted& c : accepted_cases()) {
    const std::string path = dir.write("a.wav", c.wav);
    Result<WavFile> opened = wav_open(path);
    ASSERT_TRUE(opened) << c.name;
    const WaveInfo& info = opened->info;
    // This compares pointers, not text: the record borrows the buffer of path, which must
    // therefore outlive it.
    EXPECT_EQ(info.file_name, path.c_str()) << c.name;
    EXPECT_EQ(opened->data_offset, static_cast<std::uint64_t>(c.data_offset)) << c.name;
    EXPECT_EQ(info.plain_fmt, c.plain_fmt) << c.name;
    EXPECT_EQ(info.data_size, c.data_size) << c.name;
    EXPECT_EQ(info.channels, c.wav.channels) << c.name;
    EXPECT_EQ(info.sample_rate, c.wav.sample_rate) << c.name;
    EXPECT_EQ(info.bits_per_sample, c.wav.bits_per_sample) << c.name;
    // Closing puts an empty PlatformFile into the record, which itself stays and can still be
    // asked.
    wav_close(*opened);
    EXPECT_FALSE(opened->file.is_open());
  }
}

TEST(WavOpen, TakesTheFormatFieldsAsTheyStand) {
  TempDir dir;
  // Values with the top bit set show the signedness of each field: 0xFFFF channels come back as
  // -1, while the rate and the tag stay unsigned.
  const WavFixture wav{.format_tag = 0xFFFE,
                       .channels = 0xFFFF,
                       .sample_rate = 0xFFFFFFFF,
                       .bits_per_sample = 0x8000,
                       .bytes_per_sec = 0x87654321,
                       .block_align = 0xFFFE,
                       .samples = noise(2, 1)};
  Bytes file = wav_bytes(wav);
  file[4] = 0xF8, file[5] = 0xFF, file[6] = 0xFF, file[7] = 0xFF;  // RIFF size 0xFFFFFFF8
  const std::string path = dir.write("odd.wav", file);
  const Result<WavFile> opened = wav_open(path);
  ASSERT_TRUE(opened);
  const WaveInfo& info = opened->info;
  EXPECT_EQ(info.file_size, 0u) << "the RIFF size plus 8 wraps like the 32-bit field it is";
  EXPECT_EQ(info.channels, -1);
  EXPECT_EQ(info.sample_rate, 0xFFFFFFFFu);
  EXPECT_EQ(info.bits_per_sample, INT16_MIN);
  EXPECT_EQ(info.bytes_per_sec, 0x87654321u);
  EXPECT_EQ(info.block_align, -2);
  EXPECT_EQ(info.format_tag, 0xFFFEu);
}

TEST(WavOpen, StepsOverAHugeDeclaredChunkWithoutTakingItsSize) {
  // 44 bytes that declare a 4 GiB chunk: the walk must meet the end of the
  // file, not try to allocate or read 4 GiB in one piece.
  TempDir dir;
  // The chunk has no body, so the data header follows it directly. The size plus its pad byte is
  // exactly 4 GiB; summed in 32 bits it would wrap to 0 and the file would be accepted.
  const WavFixture wav{.before_data = {{"LIST", {}, true, 0xFFFFFFFF}}, .samples = noise(4, 4)};
  const std::string path = dir.write("lying.wav", wav);
  EXPECT_FALSE(wav_open(path));
}

TEST(WavOpen, RefusesWhatIsNotAPlainRiffWave) {
  const Bytes good = wav_bytes({.samples = noise(4, 4)});
  // Lays the text over a copy of the good file. It stops at the first zero byte, so a patch cannot
  // contain one, and a fmt size of 0 needs the other helper.
  auto with = [&](std::size_t at, const char* bytes) {
    Bytes b = good;
    for (std::size_t k = 0; bytes[k] != 0; ++k) b[at + k] = static_cast<unsigned char>(bytes[k]);
    return b;
  };
  // The canonical layout with another format chunk size: no extension size
  // field, so the reader takes the "da" of the data chunk's identifier for
  // one (24932 bytes) and runs past the end.
  auto with_fmt_size = [&](unsigned char size) {
    Bytes b = good;
    b[16] = size;
    return b;
  };
  // The cut lengths follow from a fixed part of 36 bytes: 35 is one short of it, 36 + 18 ends just
  // after a whole LIST of 8 + 10, and 36 or 37 leave none or one of the two extension size bytes.
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"empty file", {}},
      {"35 bytes", slice(good, 0, 35)},
      {"RIFX", with(0, "RIFX")},
      {"riff in lower case", with(0, "riff")},
      {"not WAVE", with(8, "AVI ")},
      {"fmt  in upper case", with(12, "FMT ")},
      {"JUNK before fmt ", cat({slice(good, 0, 12), Bytes{'J', 'U', 'N', 'K', 4, 0, 0, 0},
                                Bytes(4, 0), slice(good, 12, good.size())})},
      {"no data chunk", slice(good, 0, 36)},
      {"no data chunk after a LIST",
       slice(wav_bytes({.before_data = {{"LIST", Bytes(10, 1)}}}), 0, 36 + 18)},
      {"fmt size 20 and the file ends before the extension size", slice(with(16, "\x14"), 0, 36)},
      {"fmt size 20 and the file ends inside the extension size", slice(with(16, "\x14"), 0, 37)},
      {"fmt size 0 and no extension size", with_fmt_size(0)},
      {"fmt size 14 and no extension size", with_fmt_size(14)},
      {"extension runs past the end",
       wav_bytes({.fmt_size = 40, .extension_size = 60000, .extension = Bytes(22, 0)})},
      {"chunk size runs past the end",
       wav_bytes({.before_data = {{"LIST", Bytes(8, 1), true, 9}}})},
      {"odd chunk whose pad byte is missing",
       wav_bytes({.before_data = {{"LIST", Bytes(3, 1), false}}, .samples = noise(4, 4)})},
  };
  TempDir dir;
  // A refusal hands back nothing the caller could close, so the count must be the same again after
  // each one.
  const int descriptors_before = open_descriptors();
  for (const auto& c : cases) {
    const std::string path = dir.write("bad.wav", c.file);
    EXPECT_FALSE(wav_open(path)) << c.name;
    EXPECT_EQ(open_descriptors(), descriptors_before) << c.name << " left a stream open";
  }
}

TEST(WavOpen, RefusesNamesThatCannotBeOpenedAndTheRecordStaysUsable) {
  TempDir dir;
  EXPECT_FALSE(wav_open(""));
  const Result<WavFile> missing = wav_open((dir.path() / "missing.wav").string());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.why(), missing_file_text());
  // Kept in a named string because the opened record points into it.
  const std::string good = dir.write("good.wav", WavFixture{.samples = noise(3, 4)});
  const Result<WavFile> opened = wav_open(good);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->info.data_size, 12u);
}

TEST(WavReadHeader, ReadsFromAPipeWithoutSeeking) {
  // A body of 70000 bytes is more than the reader's 64 KiB scratch buffer, so skipping it takes
  // several reads; the odd chunk adds a pad byte that must be consumed too.
  const Bytes file = wav_bytes(
      {.before_data = {{"LIST", Bytes(70000, 3)}, {"odd ", Bytes(5, 1)}}, .samples = noise(8, 4)});
  // The pipe holds less than the file, so a writer keeps it filled.
  FedPipe pipe(file);
  const PlatformFile stream = pipe.take_file();
  const Result<WavHeader> header = wav_read_header(stream);
  ASSERT_TRUE(header);
  // The samples are the last 8 * 4 = 32 bytes of the file.
  EXPECT_EQ(header->data_offset, file.size() - 32);
  EXPECT_EQ(header->info.data_size, 32u);
  unsigned char first[4];
  // A pipe cannot go back, so one byte read too far would be lost; the next four must be the first
  // frame.
  ASSERT_EQ(read_on(stream, first, 4), 4);
  EXPECT_EQ(Bytes(first, first + 4), slice(noise(8, 4), 0, 4));
}

}  // namespace
