#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/held_bytes.h"
#include "engine/load_samples.h"
#include "log/log_printer.h"
#include "tests/engine/run_transcript.h"
#include "tests/support/descriptors.h"
#include "tests/support/fed_pipe.h"
#include "wav/wav_header.h"

using namespace wavtwin;

namespace {

TEST(ComparisonRun, IdenticalFilesAreComparedToTheEnd) {
  const Bytes s = noise(500, 4);
  const Compared run = compare(stereo16(s), stereo16(s));
  EXPECT_TRANSCRIPT(run.window.transcript, run_head(500, 500, 0, 0) + run_tail(500, 0, 0));
  EXPECT_TRUE(run.window.boxes.empty());
  EXPECT_TRUE(run.result.summarised);
  EXPECT_EQ(run.result.compared, 500);
}

TEST(ComparisonRun, WalksEachFileFromItsOwnFirstSoundToTheShorterEnd) {
  const Bytes s = noise(300, 4);
  const struct {
    const char* name;
    Bytes file1, file2;
    Lines expected;
    std::int64_t not_compared1, not_compared2;
  } cases[] = {
      {"file 2 longer", slice(s, 0, 200 * 4), s,
       run_head(200, 300, 0, 0) + not_compared(2, 100) + run_tail(200, 0, 0), 0, 100},
      {"file 1 longer", s, slice(s, 0, 120 * 4),
       run_head(300, 120, 0, 0) + not_compared(1, 180) + run_tail(120, 0, 0), 180, 0},
      {"file 1 one frame longer", s, slice(s, 0, 299 * 4),
       run_head(300, 299, 0, 0) + not_compared(1, 1) + run_tail(299, 0, 0), 1, 0},
      {"different silences", cat({Bytes(40 * 4, 0), s}), cat({Bytes(7 * 4, 0), s}),
       run_head(340, 307, 40, 7) + run_tail(300, 0, 0), 0, 0},
      {"all silent, the other with sound", Bytes(64 * 4, 0), s,
       run_head(64, 300, 64, 0) + not_compared(2, 300) + run_tail(0, 0, 0), 0, 300},
      {"sound, the other all silent", s, Bytes(64 * 4, 0),
       run_head(300, 64, 0, 64) + not_compared(1, 300) + run_tail(0, 0, 0), 300, 0},
      {"both all silent, of different lengths", Bytes(64 * 4, 0), Bytes(9 * 4, 0),
       run_head(64, 9, 64, 9) + run_tail(0, 0, 0), 0, 0},
      {"empty data chunks", {}, {}, run_head(0, 0, 0, 0) + run_tail(0, 0, 0), 0, 0},
      {"an empty data chunk against sound",
       {},
       slice(s, 0, 5 * 4),
       run_head(0, 5, 0, 0) + not_compared(2, 5) + run_tail(0, 0, 0),
       0,
       5},
      // The first non-zero byte is in the right channel of frame 3: the
      // whole frame is compared, including its silent left channel.
      {"sound starts in the second channel",
       cat({Bytes(3 * 4 + 2, 0), Bytes{9, 9}, slice(s, 0, 40)}),
       cat({Bytes(3 * 4 + 2, 0), Bytes{9, 9}, slice(s, 0, 40)}),
       run_head(14, 14, 3, 3) + run_tail(11, 0, 0), 0, 0},
      // A trailing partial frame is left out of the comparison, however it
      // differs, and is not counted as left uncompared; a silence skip may
      // stop inside it.
      {"trailing partial frames", cat({slice(s, 0, 40), Bytes{1, 2}}),
       cat({slice(s, 0, 40), Bytes{3}}), run_head(10, 10, 0, 0) + run_tail(10, 0, 0), 0, 0},
      {"one whole frame and a partial one beyond the other's end",
       cat({slice(s, 0, 44), Bytes{1, 2, 3}}), slice(s, 0, 40),
       run_head(11, 10, 0, 0) + not_compared(1, 1) + run_tail(10, 0, 0), 1, 0},
      {"silence into a partial frame", Bytes(10 * 4 + 3, 0), s,
       run_head(10, 300, 10, 0) + not_compared(2, 300) + run_tail(0, 0, 0), 0, 300},
  };
  for (const auto& c : cases) {
    const Compared run = compare(stereo16(c.file1), stereo16(c.file2));
    EXPECT_TRANSCRIPT(run.window.transcript, c.expected) << c.name;
    EXPECT_TRUE(run.window.boxes.empty()) << c.name;
    EXPECT_EQ(run.result.not_compared1, c.not_compared1) << c.name;
    EXPECT_EQ(run.result.not_compared2, c.not_compared2) << c.name;
    EXPECT_EQ(files_agree(run.result), c.not_compared1 == 0 && c.not_compared2 == 0) << c.name;
  }
}

// Frames left over after a difference was resolved count as well; after a
// difference that found no agreement, the log has already said that the
// comparison stopped there, and nothing more is added.
TEST(ComparisonRun, SaysHowMuchOfTheLongerFileWasLeftOnlyWhenTheWalkRanOut) {
  const Bytes s = noise(300, 4);
  Bytes dropped = cat({slice(s, 0, 100 * 4), slice(s, 110 * 4, 300 * 4)});
  const Compared resolved = compare(stereo16(s), stereo16(slice(dropped, 0, 150 * 4)));
  const Lines after_drop{"ファイル１ 100 サンプル、ファイル２ 100 サンプルに相違", events,
                         "  ファイル１ 110 サンプル、ファイル２ 100 サンプルが一致",
                         "  ファイル２は 10 サンプルドロップしています", ""};
  EXPECT_TRANSCRIPT(resolved.window.transcript, run_head(300, 150, 0, 0) + after_drop +
                                                    not_compared(1, 140) + run_tail(160, 1, 10));
  EXPECT_EQ(resolved.result.not_compared1, 140);

  const Bytes other = noise(300, 9);
  const Compared unresolved =
      compare(stereo16(s), stereo16(cat({slice(s, 0, 100 * 4), slice(other, 0, 50 * 4)})));
  const Lines no_match{"ファイル１ 100 サンプル、ファイル２ 100 サンプルに相違", events,
                       "    一致パターンを発見できませんでした"};
  EXPECT_TRANSCRIPT(unresolved.window.transcript,
                    run_head(300, 150, 0, 0) + no_match + run_tail(100, 1, 0));
  EXPECT_EQ(unresolved.result.not_compared1, 0);
  EXPECT_EQ(unresolved.result.not_compared2, 0);
  EXPECT_FALSE(files_agree(unresolved.result));
}

TEST(ComparisonRun, FrameSizeFollowsChannelsAndBitsAlone) {
  const Bytes s = noise(120, 1);
  const struct {
    const char* name;
    std::uint16_t channels, bits;
    std::int64_t frames;
  } cases[] = {
      {"8-bit mono", 1, 8, 120},    {"12-bit mono counts single bytes", 1, 12, 120},
      {"12-bit stereo", 2, 12, 40}, {"24-bit stereo", 2, 24, 20},
      {"32-bit 5.1", 6, 32, 5},
  };
  for (const auto& c : cases) {
    const WavFixture wav{.channels = c.channels, .bits_per_sample = c.bits, .samples = s};
    const Compared run = compare(wav, wav);
    EXPECT_TRANSCRIPT(run.window.transcript,
                      run_head(c.frames, c.frames, 0, 0) + run_tail(c.frames, 0, 0))
        << c.name;
  }
}

TEST(ComparisonRun, EightBitSilenceIsNotZeroAndIsNotSkipped) {
  const WavFixture wav{.channels = 1, .bits_per_sample = 8, .samples = Bytes(50, 128)};
  const Compared run = compare(wav, wav);
  EXPECT_TRANSCRIPT(run.window.transcript, run_head(50, 50, 0, 0) + run_tail(50, 0, 0));
}

TEST(ComparisonRun, CountsTheBytesReallyReadWhenTheHeaderDeclaresMore) {
  const Bytes s = noise(100, 4);
  WavFixture cut = stereo16(s);
  cut.declared_data_size = 4 * 1000;
  const Compared run = compare(cut, stereo16(s));
  EXPECT_TRANSCRIPT(run.window.transcript, run_head(100, 100, 0, 0) + run_tail(100, 0, 0));

  // A declared size below the body: the rest of the body is not read.
  WavFixture trailing = stereo16(slice(s, 0, 80 * 4));
  trailing.declared_data_size = 4 * 50;
  trailing.after_data = {{"LIST", Bytes(8, 'x')}};
  const Compared run2 = compare(trailing, stereo16(s));
  EXPECT_TRANSCRIPT(run2.window.transcript,
                    run_head(50, 100, 0, 0) + not_compared(2, 50) + run_tail(50, 0, 0));
}

TEST(ComparisonRun, RefusesFormatsThatDisagreeWithABoxAndNoLogLine) {
  const Bytes s = noise(64, 4);
  const WavFixture base = stereo16(s);
  auto with = [&](auto change) {
    WavFixture w = base;
    change(w);
    return w;
  };
  const struct {
    const char* name;
    WavFixture file1, file2;
  } cases[] = {
      {"sample rates", base, with([](WavFixture& w) { w.sample_rate = 48000; })},
      {"sample rates in the high bits", base,
       with([](WavFixture& w) { w.sample_rate = 44100 + 0x10000; })},
      {"channels", base, with([](WavFixture& w) { w.channels = 1; })},
      {"bits per sample", base, with([](WavFixture& w) { w.bits_per_sample = 24; })},
      {"file 1 has an extended format chunk",
       with([](WavFixture& w) { w.fmt_size = 40, w.extension_size = 22, w.extension = Bytes(22); }),
       base},
      {"file 2 has an extended format chunk", base,
       with([](WavFixture& w) { w.fmt_size = 20, w.extension_size = 2, w.extension = Bytes(2); })},
      // Frames narrower than a byte, or of no or negative size, cannot be
      // stepped over.
      {"4-bit mono", with([](WavFixture& w) { w.channels = 1, w.bits_per_sample = 4; }),
       with([](WavFixture& w) { w.channels = 1, w.bits_per_sample = 4; })},
      {"no channels", with([](WavFixture& w) { w.channels = 0; }),
       with([](WavFixture& w) { w.channels = 0; })},
      {"negative frame size", with([](WavFixture& w) { w.channels = 0xFFFF; }),
       with([](WavFixture& w) { w.channels = 0xFFFF; })},
  };
  const int descriptors_before = open_descriptors();
  for (const auto& c : cases) {
    const Compared run = compare(c.file1, c.file2);
    EXPECT_TRUE(run.window.transcript.empty()) << c.name;
    ASSERT_EQ(run.window.boxes.size(), 1u) << c.name;
    EXPECT_EQ(run.window.boxes[0].text, "オーディオ形式が不正です") << c.name;
    EXPECT_EQ(run.window.boxes[0].caption, "失敗") << c.name;
    EXPECT_EQ(run.window.boxes[0].icon, BoxIcon::error) << c.name;
    EXPECT_FALSE(run.result.summarised) << c.name;
    EXPECT_EQ(open_descriptors(), descriptors_before) << c.name << " left a file open";
  }
}

TEST(ComparisonRun, ComparesFilesThatDifferOnlyInBytesPerSecondOrBlockAlign) {
  const Bytes s = noise(64, 4);
  WavFixture odd = stereo16(s);
  odd.bytes_per_sec = 1;
  odd.block_align = 7;
  odd.format_tag = 3;
  const Compared run = compare(stereo16(s), odd);
  EXPECT_TRANSCRIPT(run.window.transcript, run_head(64, 64, 0, 0) + run_tail(64, 0, 0));
}

TEST(ComparisonRun, ReportsFilesThatCannotBeOpened) {
  TempDir dir;
  const std::string good = dir.write("good.wav", stereo16(noise(10, 4)));
  const std::string text = dir.write("notes.txt", Bytes{'h', 'e', 'l', 'l', 'o'});
  const std::string missing = (dir.path() / "missing.wav").string();
  const struct {
    const char* name;
    std::string file1, file2, box;
  } cases[] = {
      {"file 1 empty", "", good, "ファイルが指定されていません"},
      {"file 1 empty, file 2 too", "", "", "ファイルが指定されていません"},
      {"file 2 empty", good, "", "ファイルが指定されていません"},
      {"file 1 missing", missing, good, missing + " を開けませんでした"},
      {"file 1 missing, file 2 missing", missing, "nowhere.wav", missing + " を開けませんでした"},
      {"file 2 missing", good, missing, missing + " を開けませんでした"},
      {"file 2 not a WAV file", good, text, text + " を開けませんでした"},
      {"file 1 a folder", dir.path().string(), good, dir.path().string() + " を開けませんでした"},
  };
  const int descriptors_before = open_descriptors();
  for (const auto& c : cases) {
    RecordingWindow window;
    const RunResult result = run_logged(c.file1, c.file2, window);
    EXPECT_TRUE(window.transcript.empty()) << c.name;
    ASSERT_EQ(window.boxes.size(), 1u) << c.name;
    EXPECT_EQ(window.boxes[0].text, c.box) << c.name;
    EXPECT_EQ(window.boxes[0].caption, "失敗") << c.name;
    EXPECT_EQ(window.boxes[0].icon, BoxIcon::error) << c.name;
    EXPECT_FALSE(result.summarised) << c.name;
    EXPECT_EQ(open_descriptors(), descriptors_before) << c.name << " left a file open";
  }
}

TEST(ComparisonRun, ANestedRunAtAnEventPointFinishesBeforeTheOuterGoesOn) {
  TempDir dir;
  const Bytes s = noise(200, 4);
  const std::string a = dir.write("a.wav", stereo16(s));
  const std::string b = dir.write("b.wav", stereo16(cat({Bytes(4, 0), slice(s, 0, 100 * 4)})));
  RecordingWindow window;
  int points = 0;
  window.on_events = [&] {
    // Pressing compare again at the second event point of the outer run.
    if (++points == 2) run_logged(b, b, window);
  };
  run_logged(a, a, window);

  Lines outer_first = run_head(200, 200, 0, 0);
  Lines outer_rest(outer_first.begin() + 5, outer_first.end());
  outer_first.resize(5);
  const Lines expected = outer_first + run_head(101, 101, 1, 1) + run_tail(100, 0, 0) + outer_rest +
                         run_tail(200, 0, 0);
  EXPECT_TRANSCRIPT(window.transcript, expected);
}

TEST(SkipSilence, StopsAtTheFrameOfTheFirstNonZeroByte) {
  const struct {
    Bytes buf;
    std::int64_t frame_bytes;
    std::ptrdiff_t expected;
  } cases[] = {
      {{1, 0, 0, 0}, 4, 0},
      {{0, 0, 0, 0, 0, 0, 7, 0}, 4, 4},
      {{0, 0, 0, 0, 0, 0, 0, 7}, 4, 4},
      {{0, 0, 0, 0, 0, 0, 0, 0}, 4, 8},
      {{0, 0, 0, 0, 0}, 2, 4},
      {{0, 0, 0, 5}, 1, 3},
      {{}, 6, 0},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}, 6, 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(skip_silence(c.buf.data(), c.buf.size(), c.frame_bytes) - c.buf.data(), c.expected);
  }
  // Only the first `length` bytes count.
  const Bytes tail_sound{0, 0, 0, 0, 3, 3, 3, 3};
  EXPECT_EQ(skip_silence(tail_sound.data(), 4, 4), tail_sound.data() + 4);
}

TEST(LoadSamples, ReadsFromAPipeUpToTheDeclaredSize) {
  // More than one growth step of the buffer, and a declared size below what
  // the pipe delivers.
  const Bytes s = noise(700000, 4);
  const Bytes file = wav_bytes(WavFixture{.samples = s, .declared_data_size = 4 * 600000});
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t writer = fork();
  if (writer == 0) {
    close(fds[0]);
    for (std::size_t at = 0; at < file.size();) {
      const ssize_t n = write(fds[1], file.data() + at, file.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  const std::string name = "/dev/fd/" + std::to_string(fds[0]);
  Result<WavFile> wav = wav_open(name);
  ASSERT_TRUE(wav);
  const WaveInfo& info = wav->info;
  Result<SampleBuffer> loaded = load_samples(*wav);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(info.data_size, 4u * 600000);
  ASSERT_EQ(loaded->size(), 4u * 600000);
  EXPECT_TRUE(std::equal(loaded->data(), loaded->data() + loaded->size(), s.begin()));
  wav_close(*wav);
  close(fds[0]);
  kill(writer, SIGTERM);
  waitpid(writer, nullptr, 0);
}

// What a run over two pipes holds of them as the walk starts, and how it
// ends.
struct HeldAtTheWalk : RunSink {
  std::uint64_t held[2] = {0, 0};
  std::uint64_t chunk_end[2] = {0, 0};
  std::vector<std::pair<RefusalKind, int>> refusals;
  void silence_skipped(const SilenceSkipped& e) override {
    for (std::size_t f = 0; f < 2; ++f) {
      held[f] = e.state.sides[f].held.size();
      chunk_end[f] = e.state.sides[f].chunk_end;
    }
  }
  void refused(const RunRefused& e) override { refusals.push_back({e.kind, e.which}); }
};

// A pipe larger than the room that a file's held bytes take is held as a
// file is, a stretch at a time, counted by what its header declares: the
// run is the run over the files it carries, in 12 channels and in 2. A pipe
// that ends before its header's count is a read that fails. One whose
// header does not know its length (ffmpeg's 0xffffffff, sox's 0x7ffff000
// rounded down to whole frames) is spooled, and held from its spool as a
// file is: the run over the file of the same bytes, whatever arrives, a
// frame cut in two included.
// Blocks of 4 KiB make the room small, so that 2 MiB are far more than it.
TEST(ComparisonRun, APipeIsHeldAStretchAtATimeAsItsHeaderCountsIt) {
  TempDir dir;
  struct Blocks {
    std::uint64_t saved = set_read_block_bytes(4096);
    ~Blocks() { set_read_block_bytes(saved); }
  } blocks;
  for (const std::uint16_t channels : {std::uint16_t{12}, std::uint16_t{2}}) {
    SCOPED_TRACE(channels);
    const std::size_t fb = channels * 2u;
    const std::size_t frames = (2u << 20) / fb;
    const Bytes a = noise(frames, fb, 3);
    const Bytes b = cat({slice(a, 0, 30000 * fb), corrupt(slice(a, 30040 * fb, 30050 * fb), 0, 4),
                         slice(a, 30050 * fb, a.size())});
    const auto wav = [&](const Bytes& samples, std::int64_t declared = -1) {
      return WavFixture{.channels = channels,
                        .bits_per_sample = 16,
                        .samples = samples,
                        .declared_data_size = declared};
    };
    const std::string file1 = dir.write("a.wav", wav(a));
    const std::string file2 = dir.write("b.wav", wav(b));
    HeldAtTheWalk from_files;
    const RunResult expected = run_comparison(file1, file2, from_files);
    ASSERT_TRUE(expected.summarised);
    ASSERT_GT(expected.differences, 0);

    FedPipe pipe1(wav_bytes(wav(a)));
    FedPipe pipe2(wav_bytes(wav(b)));
    const PlatformFile end1 = pipe1.take_file();
    const PlatformFile end2 = pipe2.take_file();
    HeldAtTheWalk piped;
    const RunResult got = run_comparison("/dev/fd/" + std::to_string(end1.handle()),
                                         "/dev/fd/" + std::to_string(end2.handle()), piped);
    EXPECT_EQ(std::tie(got.summarised, got.compared, got.differences, got.dropped,
                       got.not_compared1, got.not_compared2),
              std::tie(expected.summarised, expected.compared, expected.differences,
                       expected.dropped, expected.not_compared1, expected.not_compared2));
    for (std::size_t f = 0; f < 2; ++f) {
      EXPECT_EQ(piped.chunk_end[f], from_files.chunk_end[f]);
      EXPECT_LT(piped.held[f], piped.chunk_end[f] / 2) << "the pipe was held whole";
    }

    // Cut short of what its header declares, or declared as not known.
    const std::size_t three_quarters = 44 + 3 * b.size() / 4;
    const struct {
      const char* name;
      Bytes file;
      bool refused;
    } cases[] = {
        {"cut_short", slice(wav_bytes(wav(b)), 0, three_quarters), true},
        {"ffmpeg_not_known", wav_bytes(wav(b, 0xffffffff)), false},
        {"sox_not_known", wav_bytes(wav(b, 0x7ffff000 - 0x7ffff000 % fb)), false},
        {"not_known_cut_in_a_frame", slice(wav_bytes(wav(b, 0xffffffff)), 0, three_quarters + 1),
         false},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      FedPipe fed(c.file);
      const PlatformFile end = fed.take_file();
      HeldAtTheWalk sink;
      const RunResult run = run_comparison(file1, "/dev/fd/" + std::to_string(end.handle()), sink);
      if (c.refused) {
        EXPECT_FALSE(run.summarised);
        EXPECT_EQ(sink.refusals,
                  (std::vector<std::pair<RefusalKind, int>>{{RefusalKind::cannot_load, 2}}));
        continue;
      }
      HeldAtTheWalk from_file;
      const RunResult want = run_comparison(file1, dir.write("case.wav", c.file), from_file);
      EXPECT_EQ(std::tie(run.summarised, run.compared, run.differences, run.dropped,
                         run.not_compared1, run.not_compared2),
                std::tie(want.summarised, want.compared, want.differences, want.dropped,
                         want.not_compared1, want.not_compared2));
      EXPECT_EQ(sink.chunk_end[1], from_file.chunk_end[1]);
      EXPECT_LT(sink.held[1], sink.chunk_end[1] / 2) << "the pipe was held whole";
    }
  }
}

#if !defined(__SANITIZE_ADDRESS__)
// A sparse file with a data chunk of `data_bytes` (of which only the first
// frame is written), so that a large load costs no disk.
std::string sparse_wav(const TempDir& dir, const char* name, std::int64_t data_bytes) {
  const std::string path = (dir.path() / name).string();
  const Bytes head = slice(
      wav_bytes(WavFixture{.samples = Bytes(4, 1), .declared_data_size = data_bytes}), 0, 44 + 4);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return "";
  std::fwrite(head.data(), 1, head.size(), out);
  std::fclose(out);
  return truncate(path.c_str(), 44 + data_bytes) == 0 ? path : "";
}

long address_space_bytes() {
  std::ifstream status("/proc/self/status");
  std::string field;
  while (status >> field) {
    if (field == "VmSize:") {
      long kib = 0;
      status >> kib;
      return kib * 1024;
    }
  }
  return -1;
}

// Runs the comparison in a child under a limit on its address space of
// `headroom` bytes beyond what it already holds, and tells whether the run
// showed exactly `lines` and then the load box for `failing`.
bool ends_with_load_box(const std::string& file1, const std::string& file2, long headroom,
                        const Lines& lines, const std::string& failing) {
  const pid_t child = fork();
  if (child == 0) {
    set_read_block_bytes(0);  // windows of the usual size, also in the suite of tiny blocks
    RecordingWindow window;
    const long limit = address_space_bytes() + headroom;
    const rlimit cap{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    setrlimit(RLIMIT_AS, &cap);
    const RunResult result = run_logged(file1, file2, window);
    const bool as_expected = !result.summarised && window.boxes.size() == 1 &&
                             window.boxes[0].text == failing + " を読みこめませんでした" &&
                             window.boxes[0].caption == "失敗" && window.lines == lines;
    _exit(as_expected ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(LoadSamples, MemoryThatCannotBeHadEndsTheRunWithABox) {
  TempDir dir;
  const std::string big = sparse_wav(dir, "big.wav", 3LL << 30);
  ASSERT_FALSE(big.empty());
  EXPECT_TRUE(ends_with_load_box(big, big, 256L << 10, Lines{"ファイル１を読みこんでいます"}, big));
}

// The chunks are read a block at a time into windows of a fixed size, so a
// pair far larger than the memory the run may take is compared to its end:
// two 1 GiB chunks in 16 MiB.
TEST(LoadSamples, FilesLargerThanTheMemoryAllowedAreComparedToTheirEnd) {
  TempDir dir;
  constexpr std::int64_t data_bytes = 1LL << 30;
  const std::string one = sparse_wav(dir, "one.wav", data_bytes);
  const std::string two = sparse_wav(dir, "two.wav", data_bytes);
  ASSERT_FALSE(one.empty() || two.empty());
  const pid_t child = fork();
  if (child == 0) {
    set_read_block_bytes(0);  // the usual blocks, also in the suite of tiny ones
    // The readers' stacks are address space too; at the system's 8 MiB each
    // they would not fit, and the run would end for want of threads.
    pthread_attr_t small_stacks;
    pthread_attr_init(&small_stacks);
    pthread_attr_setstacksize(&small_stacks, 256 << 10);
    pthread_setattr_default_np(&small_stacks);
    RecordingWindow window;
    const long limit = address_space_bytes() + (16L << 20);
    const rlimit cap{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    setrlimit(RLIMIT_AS, &cap);
    const RunResult result = run_logged(one, two, window);
    _exit(result.summarised && window.boxes.empty() &&
                  window.lines.at(1) == "ファイル１は 268435456 サンプルあります" &&
                  result.compared == (data_bytes / 4) && result.differences == 0
              ? 0
              : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
#endif

}  // namespace
