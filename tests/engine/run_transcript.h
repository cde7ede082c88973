// What a run writes before and after its walk, with the event points where
// they belong, for tests to build the whole expected transcript from.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "log/log_printer.h"
#include "tests/support/recording_window.h"
#include "tests/support/wav_fixture.h"

namespace wavtwin {

using Lines = std::vector<std::string>;

inline Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline const std::string events = RecordingWindow::event_marker;

inline Lines run_head(std::int64_t frames1, std::int64_t frames2, std::int64_t silent1,
                      std::int64_t silent2) {
  return {"ファイル１を読みこんでいます",
          events,
          "ファイル１は " + std::to_string(frames1) + " サンプルあります",
          "ファイル２を読みこんでいます",
          events,
          "ファイル２は " + std::to_string(frames2) + " サンプルあります",
          "無音部分をスキップします",
          events,
          "ファイル１の無音部分は " + std::to_string(silent1) + " サンプルです",
          "ファイル２の無音部分は " + std::to_string(silent2) + " サンプルです",
          "",
          events};
}

inline std::string right10(std::int64_t n) {
  std::string s = std::to_string(n);
  return std::string(s.size() < 10 ? 10 - s.size() : 0, ' ') + s;
}

inline Lines run_tail(std::int64_t compared, std::int64_t differences, std::int64_t dropped) {
  return {"",
          "比較終了",
          "  比較サンプル： " + right10(compared),
          "  相違個所：     " + right10(differences),
          "  ドロップ総計： " + right10(dropped),
          ""};
}

// The line that says how much of the longer file the walk never reached, and
// the empty line after it; it stands between the last difference and the
// summary.
inline Lines not_compared(int which, std::int64_t frames) {
  return {std::string(which == 1 ? "ファイル１" : "ファイル２") + "の残り " +
              std::to_string(frames) + " サンプルは比較していません",
          ""};
}

// Readable on failure: one line of the log per line of output.
inline std::string joined(const Lines& lines) {
  std::string out;
  for (const std::string& line : lines) out += "  |" + line + "\n";
  return out;
}

#define EXPECT_TRANSCRIPT(actual, expected)                              \
  EXPECT_TRUE((actual) == (expected)) << "actual:\n"                     \
                                      << joined(actual) << "expected:\n" \
                                      << joined(expected)

// Two fixtures written to files and compared.
struct Compared {
  RecordingWindow window;
  RunResult result{};
};

// With WAVTWIN_KEEP_PAIRS=DIR, every pair compared is also copied there
// (N-1.wav, N-2.wav), so that another build of wavtwin-cli can be held to
// the same pairs.
inline void keep_pair(const std::string& file1, const std::string& file2) {
  const char* keep = std::getenv("WAVTWIN_KEEP_PAIRS");
  if (keep == nullptr || *keep == '\0') return;
  static int kept = 0;
  const std::filesystem::path into = std::filesystem::path(keep) / std::to_string(++kept);
  std::filesystem::copy_file(file1, into.string() + "-1.wav",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(file2, into.string() + "-2.wav",
                             std::filesystem::copy_options::overwrite_existing);
}

inline Compared compare(const WavFixture& a, const WavFixture& b) {
  TempDir dir;
  Compared run;
  const std::string file1 = dir.write("1.wav", a);
  const std::string file2 = dir.write("2.wav", b);
  run.result = run_logged(file1, file2, run.window);
  keep_pair(file1, file2);
  return run;
}

}  // namespace wavtwin
