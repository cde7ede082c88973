// wavtwin-cli as a user meets it with things that are not WAV files, names
// that are not text, and files that arrive through a pipe.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "gtest/gtest.h"
#include "tests/support/process.h"
#include "tests/support/wav_fixture.h"

namespace {

namespace fs = std::filesystem;

// A pair whose copy lost two stretches, so that the log has something to say.
struct Pair {
  TempDir dir;
  Bytes a = noise(3000, 4, 11);
  std::string original = dir.write("original.wav", stereo16(a));
  std::string copy =
      dir.write("copy.wav",
                stereo16(cat({slice(a, 0, 2000), slice(a, 2400, 8000), slice(a, 8004, a.size())})));
};

ProcessResult cli(const std::string& file1, const std::string& file2,
                  const ProcessOptions& options = {}) {
  return run_process({cli_path(), file1, file2}, options);
}

ProcessResult through_bash(const std::string& script, const std::string& arg1,
                           const std::string& arg2) {
  return run_process({"/bin/bash", "-c", script, cli_path(), arg1, arg2});
}

// Something that cannot be opened as a WAV file, under the name the user
// typed.
struct Unopenable {
  const char* what;
  std::string (*make)(const TempDir& dir, ProcessOptions& options);
};

// A name of exactly `bytes` bytes inside `dir`, through as many folders as it
// takes to keep each part of the path within what a file system allows; the
// folders are made, the file is not.
std::string path_of_length(const TempDir& dir, std::size_t bytes) {
  fs::path path = dir.path();
  while (bytes - path.string().size() - 1 > 255) path /= std::string(200, 'd');
  fs::create_directories(path);
  return (path / std::string(bytes - path.string().size() - 1, 'f')).string();
}

const Unopenable unopenable[] = {
    {"no read permission",
     [](const TempDir& dir, ProcessOptions& options) {
       // Root reads a file whatever its mode, so the run drops to nobody.
       options.as_nobody = geteuid() == 0;
       chmod(dir.path().c_str(), 0755);
       const std::string name = dir.write("locked.wav", stereo16(noise(100, 4)));
       chmod(name.c_str(), 0);
       return name;
     }},
    {"a directory",
     [](const TempDir& dir, ProcessOptions&) {
       fs::create_directory(dir.path() / "folder.wav");
       return (dir.path() / "folder.wav").string();
     }},
    {"a device", [](const TempDir&, ProcessOptions&) { return std::string("/dev/zero"); }},
    {"an empty file",
     [](const TempDir& dir, ProcessOptions&) { return dir.write("empty.wav", Bytes{}); }},
    {"a name that is not UTF-8",
     [](const TempDir& dir, ProcessOptions&) {
       return (dir.path() / "\xff\xfe-\x80\xc3.wav").string();
     }},
    {"a 4000-byte name",
     [](const TempDir& dir, ProcessOptions&) {
       // One part of 4000 bytes: longer than any file system takes.
       std::string name = dir.path().string() + "/";
       name.append(4000 - name.size(), 'n');
       return name;
     }},
    {"a 4000-byte path to a file that is not WAV",
     [](const TempDir& dir, ProcessOptions&) {
       const std::string name = path_of_length(dir, 4000);
       std::ofstream(name) << std::string(4000, 'x');
       return name;
     }},
};

void PrintTo(const Unopenable& input, std::ostream* out) { *out << input.what; }

class Unopenable_input : public testing::TestWithParam<std::tuple<Unopenable, int>> {};

TEST_P(Unopenable_input, gets_the_open_error_with_the_name_as_given) {
  const auto& [input, position] = GetParam();
  Pair pair;
  ProcessOptions options;
  const std::string name = input.make(pair.dir, options);
  const ProcessResult run =
      position == 1 ? cli(name, pair.copy, options) : cli(pair.original, name, options);
  EXPECT_EQ(run.exit_status, 2) << run.err;
  EXPECT_EQ(run.out, "");
  // The bytes of the name as they came, whatever they are.
  EXPECT_EQ(run.err, name + " を開けませんでした\n");
}

std::string case_name(const testing::TestParamInfo<Unopenable_input::ParamType>& param) {
  std::string name = std::get<0>(param.param).what;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name + "_as_file_" + std::to_string(std::get<1>(param.param));
}

INSTANTIATE_TEST_SUITE_P(All, Unopenable_input,
                         testing::Combine(testing::ValuesIn(unopenable), testing::Values(1, 2)),
                         case_name);

TEST(Names, that_are_not_utf8_open_like_any_other) {
  Pair pair;
  const std::string odd = (pair.dir.path() / "caf\xe9 \xff.wav").string();
  fs::copy_file(pair.copy, odd);
  const ProcessResult plain = cli(pair.original, pair.copy);
  const ProcessResult named = cli(pair.original, odd);
  EXPECT_EQ(named.exit_status, 1) << named.err;
  EXPECT_EQ(named.out, plain.out);
  EXPECT_EQ(named.err, "");
}

// The reader never seeks, so a file that arrives through a pipe is read like
// one on disk, and the log is the same byte for byte.
TEST(Pipes, give_the_same_log_as_the_files_they_carry) {
  Pair pair;
  const std::string lying = pair.dir.write("lying.wav", [&] {
    WavFixture wav = stereo16(pair.a);
    wav.declared_data_size = 0xFFFFFFFF;
    return wav;
  }());
  const ProcessResult direct = cli(pair.original, pair.copy);
  ASSERT_EQ(direct.exit_status, 1);
  ASSERT_NE(direct.out.find("ドロップ"), std::string::npos);

  for (const char* script : {R"("$0" <(cat "$1") "$2")", R"("$0" "$1" <(cat "$2"))",
                             R"(cat "$2" | "$0" "$1" /dev/stdin)"}) {
    SCOPED_TRACE(script);
    const ProcessResult piped = through_bash(script, pair.original, pair.copy);
    EXPECT_EQ(piped.exit_status, direct.exit_status) << piped.err;
    EXPECT_EQ(piped.out, direct.out);
    EXPECT_EQ(piped.err, "");
  }

  // A header that declares more than the pipe carries costs nothing and
  // changes nothing: the bytes that arrive are the data.
  const ProcessResult lying_direct = cli(lying, pair.copy);
  const ProcessResult lying_piped = through_bash(R"("$0" <(cat "$1") "$2")", lying, pair.copy);
  EXPECT_EQ(lying_piped.exit_status, 1) << lying_piped.err;
  EXPECT_EQ(lying_piped.out, lying_direct.out);
  EXPECT_EQ(lying_direct.out, direct.out);
}

TEST(Pipes, carry_a_file_that_sox_decodes_on_the_fly) {
  if (run_process({"/bin/sh", "-c", "command -v sox"}).exit_status != 0) {
    GTEST_SKIP() << "sox is not installed (scripts/install-deps installs it)";
  }
  Pair pair;
  const std::string flac = (pair.dir.path() / "original.flac").string();
  ASSERT_EQ(run_process({"/usr/bin/env", "sox", pair.original, flac}).exit_status, 0);

  const ProcessResult direct = cli(pair.original, pair.copy);
  const ProcessResult decoded = through_bash(R"("$0" <(sox "$1" -t wav -) "$2")", flac, pair.copy);
  EXPECT_EQ(decoded.exit_status, 1) << decoded.err;
  EXPECT_EQ(decoded.out, direct.out);
  EXPECT_EQ(decoded.err, "");
}

// sox sends a stream it cannot count with the mark 0x7ffff000 rounded down
// to whole frames (of 24 bytes here) for its length: a pipe whose header
// does not know its length, more than a run holds of it at once.
TEST(Pipes, carry_what_sox_writes_without_knowing_the_length) {
  if (run_process({"/bin/sh", "-c", "command -v sox"}).exit_status != 0) {
    GTEST_SKIP() << "sox is not installed (scripts/install-deps installs it)";
  }
  TempDir dir;
  const Bytes a = noise(300000, 24, 12);
  const auto twelve = [](const Bytes& samples) {
    return WavFixture{.channels = 12, .bits_per_sample = 16, .samples = samples};
  };
  const std::string original = dir.write("original.wav", twelve(a));
  const std::string copy = dir.write(
      "copy.wav", twelve(cat({slice(a, 0, 24 * 250000), slice(a, 24 * 250100, a.size())})));
  const ProcessResult direct = cli(original, copy);
  ASSERT_EQ(direct.exit_status, 1);
  const ProcessResult piped =
      through_bash(R"("$0" <(sox -V1 --ignore-length "$1" -t wavpcm -) "$2")", original, copy);
  EXPECT_EQ(piped.exit_status, 1) << piped.err;
  EXPECT_EQ(piped.out, direct.out);
  EXPECT_EQ(piped.err, "");
}

// A pipe that must be read again (one whose header does not know its
// length, and any with -a) is spooled into the temporary folder and nothing
// of it stays there, however the run ends: to its summary, with Ctrl-C
// while the pipe still arrives, or killed then. A temporary folder that
// cannot take the spool is said in the box of the file, and the run stops.
TEST(Pipes, spooled_leave_nothing_in_the_temporary_folder) {
  Pair pair;
  const std::string lengthless = pair.dir.write("lengthless.wav", [&] {
    WavFixture wav = stereo16(pair.a);
    wav.declared_data_size = 0xFFFFFFFF;
    return wav;
  }());
  const ProcessResult direct = cli(lengthless, pair.copy);
  ASSERT_EQ(direct.exit_status, 1);
  const TempDir tmp;
  // The pipe's writer lingers after the file, so that a signal finds the run
  // spooling.
  const struct {
    const char* name;
    const char* script;
    int signal;
    bool killed_on_time;
    int status;
  } runs[] = {
      {"lengthless", R"(exec "$0" <(cat "$1") "$2")", 0, false, 1},
      {"any_format", R"(exec "$0" -a <(cat "$1") <(cat "$2"))", 0, false, 1},
      {"lengthless_interrupted", R"(exec "$0" <(cat "$1"; sleep 2) "$2")", SIGINT, false,
       128 + SIGINT},
      {"any_format_killed", R"(exec "$0" -a "$2" <(cat "$1"; sleep 2))", 0, true, 128 + SIGKILL},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    ProcessOptions options;
    options.env_set = {"TMPDIR=" + tmp.path().string()};
    if (run.signal != 0) {
      options.signal = run.signal;
      options.signal_when = [](const ProcessResult& so_far) { return !so_far.out.empty(); };
    }
    if (run.killed_on_time) options.time_limit = std::chrono::milliseconds(700);
    const ProcessResult got =
        run_process({"/bin/bash", "-c", run.script, cli_path(), lengthless, pair.copy}, options);
    EXPECT_EQ(got.exit_status, run.status) << got.err;
    EXPECT_EQ(got.timed_out, run.killed_on_time);
    if (run.status == 1) {
      EXPECT_EQ(got.out, direct.out);
    }
    EXPECT_TRUE(fs::is_empty(tmp.path()));
  }

  ProcessOptions nowhere;
  nowhere.env_set = {"TMPDIR=" + (tmp.path() / "gone").string()};
  const ProcessResult plain = run_process(
      {"/bin/bash", "-c", R"(exec "$0" <(cat "$1") "$2")", cli_path(), lengthless, pair.copy},
      nowhere);
  EXPECT_EQ(plain.exit_status, 2);
  EXPECT_NE(plain.err.find("を読みこめませんでした（No such file or directory）"),
            std::string::npos)
      << plain.err;
  const ProcessResult any_format = run_process(
      {"/bin/bash", "-c", R"(exec "$0" -a "$1" <(cat "$2"))", cli_path(), pair.original, pair.copy},
      nowhere);
  EXPECT_EQ(any_format.exit_status, 2);
  EXPECT_NE(any_format.err.find("を開けませんでした（No such file or directory）"),
            std::string::npos)
      << any_format.err;
}

}  // namespace
