// A read that fails part-way through a data chunk, as on a failing disk: the
// run must say that the file could not be read, never compare the part it got
// and call that the file.
#include <cstdlib>
#include <string>

#include "gtest/gtest.h"
#include "tests/support/process.h"
#include "tests/support/wav_fixture.h"

namespace {

// Environment for a wavtwin-cli whose reads of the file whose descriptor
// names `pattern` fail after `good_bytes`.
std::vector<std::string> failing_reads(const std::string& pattern, long good_bytes) {
  std::vector<std::string> env{"LD_PRELOAD=" WAVTWIN_READ_ERROR_SHIM,
                               "WAVTWIN_FAIL_READS_OF=" + pattern,
                               "WAVTWIN_FAIL_READS_AFTER=" + std::to_string(good_bytes)};
  // The preloaded library comes before the sanitizer's runtime; that is fine
  // for a library that only passes calls on.
  const char* asan = std::getenv("ASAN_OPTIONS");
  env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                ":verify_asan_link_order=0");
  return env;
}

constexpr long header_bytes = 44;
constexpr std::size_t frames = 3000;  // 12,000 bytes of data, past the stream's own buffer

struct ReadErrorCase {
  const char* name;
  int failing;        // which file's reads fail
  bool through_pipe;  // that file arrives through a pipe
  long good_bytes;    // from the start of the file, header included
};

TEST(ReadErrors, AFailedReadEndsTheRunWithTheLoadBoxForThatFile) {
  TempDir dir;
  const Bytes s = noise(frames, 4, 5);
  const std::string original = dir.write("original.wav", stereo16(s));
  const std::string failing = dir.write("failing.wav", stereo16(s));
  const ReadErrorCase cases[] = {
      // Inside the bytes the stream read ahead with the header, and beyond
      // them, where the rest of the chunk is read straight from the file.
      {"file 1, past the stream's buffer", 1, false, 8000},
      {"file 1, within the stream's buffer", 1, false, header_bytes + 1000},
      {"file 2, past the stream's buffer", 2, false, 8000},
      {"file 2, within the stream's buffer", 2, false, header_bytes + 1000},
      {"file 1 through a pipe", 1, true, 6000},
      {"file 2 through a pipe", 2, true, 6000},
  };
  for (const ReadErrorCase& c : cases) {
    // The pipe is named /dev/fd/3 on the command line, so that the box's
    // text is known.
    const std::string piped = "/dev/fd/3";
    const std::string shown = c.through_pipe ? piped : failing;
    const std::string file1 = c.failing == 1 ? shown : original;
    const std::string file2 = c.failing == 2 ? shown : original;
    ProcessOptions options;
    options.env_set = failing_reads(c.through_pipe ? "pipe:" : failing, c.good_bytes);
    const ProcessResult run =
        run_process({"/bin/bash", "-c", R"(exec "$0" "$1" "$2" 3< <(cat -- "$3"))", cli_path(),
                     file1, file2, failing},
                    options);
    EXPECT_EQ(run.exit_status, 2) << c.name << "\n" << run.out << run.err;
    EXPECT_EQ(run.err, shown + " を読みこめませんでした\n") << c.name;
    const std::string expected_out =
        c.failing == 1 ? "ファイル１を読みこんでいます\n"
                       : "ファイル１を読みこんでいます\nファイル１は 3000 サンプルあります\n"
                         "ファイル２を読みこんでいます\n";
    EXPECT_EQ(run.out, expected_out) << c.name;
  }
}

TEST(ReadErrors, TheReportsTellTheSameBox) {
  TempDir dir;
  const Bytes s = noise(frames, 4, 6);
  const std::string original = dir.write("original.wav", stereo16(s));
  const std::string failing = dir.write("failing.wav", stereo16(s));
  ProcessOptions options;
  options.env_set = failing_reads(failing, 8000);
  const ProcessResult json = run_process({cli_path(), "--json", original, failing}, options);
  EXPECT_EQ(json.exit_status, 2) << json.err;
  EXPECT_EQ(json.out, "{\n  \"error\": \"" + failing + " を読みこめませんでした\"\n}\n");
  EXPECT_EQ(json.err, failing + " を読みこめませんでした\n");
}

// The shim itself: with the failure beyond the end, the same pair compares
// as it does without it, through a file and through a pipe.
TEST(ReadErrors, ReadsThatDoNotFailChangeNothing) {
  TempDir dir;
  const Bytes s = noise(frames, 4, 7);
  const std::string a = dir.write("a.wav", stereo16(s));
  const std::string b = dir.write("b.wav", stereo16(s));
  const ProcessResult plain = run_process({cli_path(), a, b});
  ASSERT_EQ(plain.exit_status, 0) << plain.err;
  for (const std::string& pattern : {b, std::string("pipe:")}) {
    ProcessOptions options;
    options.env_set = failing_reads(pattern, header_bytes + 4 * frames);
    const ProcessResult run = run_process(
        {"/bin/bash", "-c", R"(exec "$0" "$1" /dev/fd/3 3< <(cat -- "$2"))", cli_path(), a, b},
        options);
    EXPECT_EQ(run.exit_status, 0) << pattern << run.err;
    EXPECT_EQ(run.out, plain.out) << pattern;
  }
}

}  // namespace
