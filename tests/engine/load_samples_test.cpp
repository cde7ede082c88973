// Loading a data chunk: the bytes that a plain read through the stream
// would give, in memory of the run's own that nothing done to the file
// afterwards can reach, and no more memory than the bytes that can arrive.

#include "engine/load_samples.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/wav_fixture.h"
#include "wav/wav_header.h"

using namespace wavtwin;

namespace {

constexpr std::size_t header_bytes = 44;

Bytes loaded_bytes(const SampleBuffer& buffer) {
  return Bytes(buffer.data(), buffer.data() + buffer.size());
}

TEST(LoadSamples, TheCopyOutlivesAFileCutShortAfterLoading) {
  TempDir dir;
  WavFixture wav;
  wav.samples = noise(300000, 4, 5);  // beyond one huge page
  const std::string name = dir.write("a.wav", wav);
  Result<WavFile> opened = wav_open(name);
  ASSERT_TRUE(opened);
  const WaveInfo& info = opened->info;
  const Result<SampleBuffer> buffer = load_samples(*opened);
  ASSERT_TRUE(buffer);
  // Another program empties the file: a mapping of the file itself would
  // now fault on every page.
  std::filesystem::resize_file(name, 0);
  EXPECT_EQ(loaded_bytes(*buffer), wav.samples);
  EXPECT_EQ(info.data_size, wav.samples.size());
  wav_close(*opened);
}

// The chunk is read from the file when loading, as one plain read of the
// whole chunk would do: a change before then shows.
TEST(LoadSamples, AFileChangedBeforeLoadingGivesWhatAPlainReadGives) {
  TempDir dir;
  WavFixture wav;
  wav.samples = noise(20000, 4, 6);
  const std::string name = dir.write("a.wav", wav);
  Result<WavFile> opened = wav_open(name);
  ASSERT_TRUE(opened);
  // A plain read with no buffer of its own in between, which is how the
  // load reads.
  std::FILE* plain = std::fopen(name.c_str(), "rb");
  ASSERT_NE(plain, nullptr);
  std::setvbuf(plain, nullptr, _IONBF, 0);
  ASSERT_EQ(std::fseek(plain, static_cast<long>(opened->data_offset), SEEK_SET), 0);

  {
    std::fstream file(name, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(header_bytes));
    const Bytes other = noise(20000, 4, 7);
    file.write(reinterpret_cast<const char*>(other.data()),
               static_cast<std::streamsize>(other.size()));
  }
  Bytes expected(wav.samples.size());
  expected.resize(std::fread(expected.data(), 1, expected.size(), plain));
  std::fclose(plain);

  const Result<SampleBuffer> buffer = load_samples(*opened);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(loaded_bytes(*buffer), expected);
  EXPECT_NE(loaded_bytes(*buffer), wav.samples);
  wav_close(*opened);
}

TEST(LoadSamples, TakesNoMoreMemoryThanTheFileStillHolds) {
  TempDir dir;
  WavFixture wav;
  wav.samples = noise(250, 4, 8);
  wav.declared_data_size = 0xFFFFFFF0;
  const std::string name = dir.write("a.wav", wav);
  Result<WavFile> opened = wav_open(name);
  ASSERT_TRUE(opened);
  const Result<SampleBuffer> buffer = load_samples(*opened);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->capacity(), wav.samples.size());
  EXPECT_EQ(loaded_bytes(*buffer), wav.samples);
  wav_close(*opened);
}

TEST(LoadSamples, AnEmptyChunkStillHasAnAddress) {
  TempDir dir;
  WavFixture wav;
  const std::string name = dir.write("a.wav", wav);
  Result<WavFile> opened = wav_open(name);
  ASSERT_TRUE(opened);
  const Result<SampleBuffer> buffer = load_samples(*opened);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->size(), 0u);
  EXPECT_NE(buffer->data(), nullptr);
  wav_close(*opened);
}

// A pipe has no length: the buffer grows as data arrives, never past the
// declared size.
TEST(LoadSamples, FromAPipeUpToTheDeclaredSize) {
  struct Case {
    std::size_t held;
    std::int64_t declared;
  };
  // The writer may outlive the reader's interest in what it writes.
  std::signal(SIGPIPE, SIG_IGN);
  for (const Case c : {Case{3 << 20, -1}, Case{3 << 20, 1 << 20}, Case{100000, 5 << 20}}) {
    WavFixture wav;
    wav.samples = noise(c.held / 4, 4, 9);
    wav.declared_data_size = c.declared;
    const Bytes file = wav_bytes(wav);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::thread writer([&] {
      std::size_t at = 0;
      while (at < file.size()) {
        const ssize_t n = write(ends[1], file.data() + at, file.size() - at);
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
      }
      close(ends[1]);
    });
    WavFile piped{PlatformFile(ends[0]), FileKind::stream};
    Result<WavHeader> header = wav_read_header(piped.file);
    ASSERT_TRUE(header);
    piped.info = header->info;
    const WaveInfo& info = piped.info;
    const Result<SampleBuffer> buffer = load_samples(piped);
    // Whatever is left unread, the writer must be able to finish.
    wav_close(piped);
    writer.join();
    ASSERT_TRUE(buffer);
    const std::size_t expected =
        c.declared < 0 ? c.held : std::min(c.held, static_cast<std::size_t>(c.declared));
    EXPECT_EQ(buffer->size(), expected);
    EXPECT_EQ(info.data_size, expected);
    EXPECT_EQ(loaded_bytes(*buffer), slice(wav.samples, 0, expected));
  }
}

}  // namespace
