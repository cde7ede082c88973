// wavtwin-cli as a user runs it: its standard output, standard error and exit
// status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/host.h"
#include "tests/support/process.h"
#include "tests/support/wav_fixture.h"

namespace {

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Words for bash, each in single quotes.
std::string shell_words(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    line.append(1, '\'').append(word).append(1, '\'');
  }
  return line;
}

// The example pair that `make demo` compares, and the log every user sees
// first: each kind of difference once.
TEST(Cli, ExamplePairLog) {
  TempDir dir;
  ASSERT_EQ(run_process({MAKE_EXAMPLE_PAIR, dir.path().string()}).exit_status, 0);
  const ProcessResult o =
      run_cli({(dir.path() / "original.wav").string(), (dir.path() / "copy.wav").string()});
  EXPECT_EQ(o.out,
            "ファイル１を読みこんでいます\n"
            "ファイル１は 178570 サンプルあります\n"
            "ファイル２を読みこんでいます\n"
            "ファイル２は 178004 サンプルあります\n"
            "無音部分をスキップします\n"
            "ファイル１の無音部分は 2205 サンプルです\n"
            "ファイル２の無音部分は 1764 サンプルです\n"
            "\n"
            "ファイル１ 32205 サンプル、ファイル２ 31764 サンプルに相違\n"
            "  ファイル１ 32325 サンプル、ファイル２ 31764 サンプルが一致\n"
            "  ファイル２は 120 サンプルドロップしています\n"
            "\n"
            "ファイル１ 62205 サンプル、ファイル２ 61644 サンプルに相違\n"
            "  ファイル１ 62205 サンプル、ファイル２ 61679 サンプルが一致\n"
            "  ファイル１は 35 サンプルドロップしています\n"
            "\n"
            "ファイル１ 102170 サンプル、ファイル２ 101644 サンプルに相違\n"
            "  ファイル１ 102177 サンプル、ファイル２ 101651 サンプルが一致\n"
            "  長さ 7 サンプルのデータが化けています\n"
            "\n"
            "ファイル１ 142170 サンプル、ファイル２ 141644 サンプルに相違\n"
            "  ファイル１ 142213 サンプル、ファイル２ 141647 サンプルが一致\n"
            "  長さ 3 サンプルのデータが化けています\n"
            "  ファイル２は 40 サンプルドロップしています\n"
            "\n"
            "\n"
            "比較終了\n"
            "  比較サンプル：     176357\n"
            "  相違個所：             12\n"
            "  ドロップ総計：        195\n"
            "\n");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.exit_status, 1);
}

TEST(Cli, ExitStatusFollowsTheSummary) {
  TempDir dir;
  const Bytes s = noise(300, 4);
  const std::string a = dir.write("a.wav", WavFixture{.samples = s});
  const std::string silent_start = dir.write("b.wav", WavFixture{.samples = cat({Bytes(8, 0), s})});
  const std::string shorter = dir.write("c.wav", WavFixture{.samples = slice(s, 0, 400)});
  const std::string corrupted = dir.write("d.wav", WavFixture{.samples = corrupt(s, 500, 501)});
  const std::string unresolved =
      dir.write("e.wav", WavFixture{.samples = cat({slice(s, 0, 400), noise(200, 4, 9)})});
  const std::string silent = dir.write("f.wav", WavFixture{.samples = Bytes(1200, 0)});
  const std::string partial_frame = dir.write("g.wav", WavFixture{.samples = cat({s, Bytes{7}})});

  const std::string agree_300 =
      "  比較サンプル：        300\n  相違個所：              0\n  ドロップ総計：          0\n";
  const std::string agree_100 =
      "  比較サンプル：        100\n  相違個所：              0\n  ドロップ総計：          0\n";
  const std::string none_compared =
      "  比較サンプル：          0\n  相違個所：              0\n  ドロップ総計：          0\n";
  // The summary's counters alike say nothing of frames that were never
  // compared: only the line before them does, and the status.
  const struct {
    std::string file1, file2;
    int status;
    std::string before_summary, summary;
  } cases[] = {
      {a, a, 0, "", agree_300},
      {a, silent_start, 0, "", agree_300},
      {a, partial_frame, 0, "", agree_300},
      {a, shorter, 1, "ファイル１の残り 200 サンプルは比較していません\n", agree_100},
      {shorter, a, 1, "ファイル２の残り 200 サンプルは比較していません\n", agree_100},
      {silent, a, 1, "ファイル２の残り 300 サンプルは比較していません\n", none_compared},
      {a, silent, 1, "ファイル１の残り 300 サンプルは比較していません\n", none_compared},
      {a, corrupted, 1, "",
       "  比較サンプル：        300\n  相違個所：              1\n  ドロップ総計：          0\n"},
      {a, unresolved, 1, "",
       "  比較サンプル：        100\n  相違個所：              1\n  ドロップ総計：          0\n"},
  };
  for (const auto& c : cases) {
    const ProcessResult o = run_cli({c.file1, c.file2});
    EXPECT_EQ(o.exit_status, c.status) << c.file1 << " " << c.file2;
    const std::string ending = (c.before_summary.empty() ? "" : c.before_summary + "\n") +
                               "\n比較終了\n" + c.summary + "\n";
    ASSERT_GE(o.out.size(), ending.size()) << o.out;
    EXPECT_EQ(o.out.substr(o.out.size() - ending.size()), ending) << c.file1 << " " << c.file2;
    EXPECT_EQ(count_of(o.out, "は比較していません"), c.before_summary.empty() ? 0 : 1)
        << c.file1 << " " << c.file2;
    EXPECT_EQ(o.err, "") << c.file2;
  }
}

TEST(Cli, EveryBoxIsOneLineOnStandardErrorAndStatusTwo) {
  TempDir dir;
  const std::string good = dir.write("good.wav", WavFixture{.samples = noise(20, 4)});
  const std::string mono =
      dir.write("mono.wav", WavFixture{.channels = 1, .samples = noise(20, 2)});
  const std::string text =
      dir.write("text.wav", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v'});
  const std::string missing = (dir.path() / "no such.wav").string();
  const struct {
    std::string file1, file2, err;
  } cases[] = {
      {"", good, "ファイルが指定されていません\n"},
      {good, "", "ファイルが指定されていません\n"},
      {missing, good, missing + " を開けませんでした\n"},
      {good, text, text + " を開けませんでした\n"},
      {good, mono, "オーディオ形式が不正です\n"},
  };
  for (const auto& c : cases) {
    const ProcessResult o = run_cli({c.file1, c.file2});
    EXPECT_EQ(o.out, "") << c.err;
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(o.exit_status, 2) << c.err;
  }
}

TEST(Cli, HelpVersionAndUsageErrors) {
  const ProcessResult help = run_cli({"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_EQ(help.out.rfind("Usage: wavtwin-cli [OPTION]... FILE1 FILE2\n", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");

  const ProcessResult version = run_cli({"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.out,
            "wavtwin-cli (Wavtwin) 0.2.0\n"
            "File version 0.3.0.47\n"
            "Copyright (C) 2026 The Wavtwin developers.\n"
            "License MIT: <https://spdx.org/licenses/MIT.html>.\n"
            "This is free software: you are free to change and redistribute it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n");
  EXPECT_EQ(version.err, "");

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"one.wav"}, {"a", "b", "c"}, {"--bogus", "a", "b"}}) {
    const ProcessResult o = run_cli(args);
    EXPECT_EQ(o.exit_status, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("Try 'wavtwin-cli --help'"), std::string::npos) << o.err;
  }
}

// A full disk is trouble that the user must hear of, whichever output it
// strikes: the log on standard output or the HTML report.
TEST(Cli, AFullDiskIsAWriteErrorAndStatusTwo) {
  if (host_is_windows()) GTEST_SKIP() << "needs bash and /dev/full";
  TempDir dir;
  const Bytes s = noise(300, 4);
  const std::string a = dir.write("a.wav", WavFixture{.samples = s});
  const std::string b = dir.write("b.wav", WavFixture{.samples = corrupt(s, 500, 501)});
  const std::string err = (dir.path() / "err").string();
  const std::string to_err = " 2>" + shell_words({err});
  const struct {
    const char* name;
    std::string command, message;
  } cases[] = {
      {"the log", shell_words({cli_path(), a, b}) + " >/dev/full" + to_err,
       "wavtwin-cli: write error: No space left on device\n"},
      {"the report",
       shell_words({cli_path(), "--html", "/dev/full", a, b}) + " >/dev/null" + to_err,
       "wavtwin-cli: cannot write '/dev/full': No space left on device\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run_process({"/bin/bash", "-c", c.command}).exit_status, 2) << c.name;
    std::FILE* in = std::fopen(err.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    std::string text(4096, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), in));
    std::fclose(in);
    EXPECT_EQ(text, c.message) << c.name;
  }
}

TEST(Cli, AClosedPipeEndsItQuietly) {
  if (host_is_windows()) GTEST_SKIP() << "needs bash and head";
  TempDir dir;
  // Thousands of differences, a log far larger than a pipe holds, so that
  // there is output left to write after `head` has gone.
  const Bytes s = noise(100000, 4);
  Bytes damaged = s;
  for (std::size_t at = 100; at + 100 < 100000; at += 25) damaged[at * 4] ^= 0x5A;
  const std::string a = dir.write("a.wav", WavFixture{.samples = s});
  const std::string b = dir.write("b.wav", WavFixture{.samples = damaged});
  const std::string command = "set -o pipefail; '" + cli_path() + "' '" + a + "' '" + b + "' 2>" +
                              (dir.path() / "err").string() + " | head -n 2 >/dev/null";
  EXPECT_EQ(run_process({"/bin/bash", "-c", command}).exit_status, 2)
      << "a closed pipe is trouble, not a signal";
  std::FILE* err = std::fopen((dir.path() / "err").string().c_str(), "r");
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(std::fgetc(err), EOF) << "nothing on standard error";
  std::fclose(err);
}

// A run that lasts over a second, with standard error on a terminal: the
// progress line is drawn there and erased when the run ends, with the log
// and with a report alike. The file is sparse (a few frames, then a hole
// that reads as zeros after them), so a long run costs no disk, and is
// read through the decoder (-a) as 8-bit samples, which are widened, not
// compared as they stand, so each frame takes longer than with the plain
// reader; it is made longer until the line has had time to appear.
TEST(Cli, TheProgressLineIsErasedWhenTheRunEnds) {
  if (host_is_windows()) GTEST_SKIP() << "needs a pseudo-terminal and --any-format";
  TempDir dir;
  const std::string name = (dir.path() / "long.wav").string();
  const std::string erase = "\r\x1b[K";
  ProcessOptions on_terminal;
  on_terminal.err_on_terminal = true;
  for (std::uint64_t data = std::uint64_t{1} << 29;; data *= 2) {
    data = std::min<std::uint64_t>(data, 0xFFFFFFF0);
    WavFixture wav{.channels = 2, .bits_per_sample = 8, .samples = noise(4, 2)};
    wav.declared_data_size = static_cast<std::int64_t>(data);
    dir.write("long.wav", wav);
    std::filesystem::resize_file(name, 44 + data);
    const ProcessResult plain = run_cli({"-a", name, name}, on_terminal);
    const ProcessResult report = run_cli({"-a", "--json", name, name}, on_terminal);
    ASSERT_EQ(plain.exit_status, 0) << plain.err;
    ASSERT_EQ(report.exit_status, 0) << report.err;
    const bool drawn = plain.err.find(" frames (") != std::string::npos &&
                       report.err.find(" frames (") != std::string::npos;
    if (!drawn && data < 0xFFFFFFF0) continue;
    if (!drawn) GTEST_SKIP() << "4 GiB of data took this machine less than a second";
    for (const ProcessResult* run : {&plain, &report}) {
      SCOPED_TRACE(run == &plain ? "the log" : "--json");
      ASSERT_GE(run->err.size(), erase.size());
      EXPECT_EQ(run->err.substr(run->err.size() - erase.size()), erase) << run->err;
      EXPECT_EQ(run->err.find('\n'), std::string::npos) << run->err;
    }
    break;
  }
}

}  // namespace
