// Another program shortens, rewrites or deletes a file while a run is under
// way. The run reads its files a block at a time as it goes: a file cut
// short or written to under it ends the run with the load box for that file,
// after the lines of what was compared before, and never passes for the
// data it had; a file deleted or renamed stays open and changes nothing.
// The runs here read in blocks of a few bytes, so that every event point
// comes while both files still have bytes to read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/comparison_run.h"
#include "engine/held_bytes.h"
#include "gtest/gtest.h"
#include "log/log_printer.h"
#include "tests/support/recording_window.h"
#include "tests/support/wav_fixture.h"

using namespace wavtwin;

namespace {

namespace fs = std::filesystem;

// Two files with a drop between them, so that the run has a fifth event
// point, after the difference line; long enough that the file ends lie
// beyond the search's reach from there.
// Both files dated an hour back, so that a write within the same clock tick
// as their making still gives them another modification time.
struct Pair {
  TempDir dir;
  Bytes a = noise(40000, 4, 7);
  Bytes b = cat({slice(a, 0, 6000), slice(a, 6400, a.size())});
  std::string file1 = dated(dir.write("one.wav", stereo16(a)));
  std::string file2 = dated(dir.write("two.wav", stereo16(b)));

  static std::string dated(const std::string& name) {
    const timespec hour_ago[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    utimensat(AT_FDCWD, name.c_str(), hour_ago, 0);
    return name;
  }
};

// Reads of seven bytes for the whole test.
struct TinyBlocks {
  std::uint64_t saved = set_read_block_bytes(7);
  ~TinyBlocks() { set_read_block_bytes(saved); }
};

enum class Fault { shorten, empty, rewrite_in_place, grow_keeping_time, replace, remove };

void inflict(Fault fault, const std::string& name) {
  switch (fault) {
    case Fault::shorten: fs::resize_file(name, 100); break;
    case Fault::empty: fs::resize_file(name, 0); break;
    case Fault::rewrite_in_place: {
      // Same inode, same size, every byte of the data changed.
      std::fstream file(name, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(44);
      file << std::string(fs::file_size(name) - 44, '\x55');
      break;
    }
    case Fault::grow_keeping_time: {
      // Bytes added after the data chunk, and the modification time put
      // back as a copying tool would: only the length tells.
      struct stat before {};
      stat(name.c_str(), &before);
      std::ofstream(name, std::ios::binary | std::ios::app) << std::string(100, '\x11');
      const timespec times[2] = {before.st_atim, before.st_mtim};
      utimensat(AT_FDCWD, name.c_str(), times, 0);
      break;
    }
    case Fault::replace: {
      // A writer that saves to a new file and renames it over the old one.
      const std::string fresh = name + ".new";
      std::ofstream(fresh, std::ios::binary) << std::string(fs::file_size(name), '\x33');
      fs::rename(fresh, name);
      break;
    }
    case Fault::remove: fs::remove(name); break;
  }
}

// A change of the bytes or of the length is seen at the next read; a name
// taken away leaves the open file as it was.
bool seen_as_changed(Fault fault) { return fault != Fault::replace && fault != Fault::remove; }

const char* fault_name(Fault fault) {
  switch (fault) {
    case Fault::shorten: return "shortened";
    case Fault::empty: return "emptied";
    case Fault::rewrite_in_place: return "rewritten_in_place";
    case Fault::grow_keeping_time: return "grown_with_its_time_kept";
    case Fault::replace: return "replaced";
    case Fault::remove: return "deleted";
  }
  return "";
}

void PrintTo(Fault fault, std::ostream* out) { *out << fault_name(fault); }

std::vector<std::string> undisturbed_transcript() {
  TinyBlocks tiny;
  Pair pair;
  RecordingWindow window;
  run_logged(pair.file1, pair.file2, window);
  return window.transcript;
}

// The event points of a run: 1 before loading file 1, 2 before loading file
// 2, 3 before the silence skip, 4 before the walk, 5 after the difference.
struct Moment {
  int event_point;
  int which;  // the file hit, already loaded at that point
};

void PrintTo(const Moment& moment, std::ostream* out) {
  *out << "file " << moment.which << " at event point " << moment.event_point;
}

class Fault_after_loading : public testing::TestWithParam<std::tuple<Moment, Fault>> {};

TEST_P(Fault_after_loading, ends_the_run_with_the_box_or_changes_nothing) {
  const Moment moment = std::get<0>(GetParam());
  const Fault fault = std::get<1>(GetParam());
  const std::vector<std::string> expected = undisturbed_transcript();
  ASSERT_EQ(std::count(expected.begin(), expected.end(), RecordingWindow::event_marker), 5);

  TinyBlocks tiny;
  Pair pair;
  RecordingWindow window;
  bool applied = false;
  const std::string& hit = moment.which == 1 ? pair.file1 : pair.file2;
  window.on_events = [&] {
    if (window.event_points != moment.event_point) return;
    inflict(fault, hit);
    applied = true;
  };
  const RunResult result = run_logged(pair.file1, pair.file2, window);
  EXPECT_TRUE(applied);
  if (!seen_as_changed(fault)) {
    EXPECT_TRUE(result.summarised);
    EXPECT_TRUE(window.boxes.empty());
    EXPECT_EQ(window.transcript, expected);
    return;
  }
  EXPECT_FALSE(result.summarised);
  ASSERT_EQ(window.boxes.size(), 1u);
  EXPECT_EQ(window.boxes[0].text, hit + " を読みこめませんでした");
  EXPECT_EQ(window.boxes[0].caption, "失敗");
  // What came before the box is what an undisturbed run writes up to that
  // point, and it stops before the summary.
  ASSERT_LE(window.transcript.size(), expected.size());
  EXPECT_TRUE(std::equal(window.transcript.begin(), window.transcript.end(), expected.begin()));
  EXPECT_EQ(std::count(window.transcript.begin(), window.transcript.end(), "比較終了"), 0);
}

std::string case_name(const testing::TestParamInfo<Fault_after_loading::ParamType>& param) {
  const Moment moment = std::get<0>(param.param);
  return std::string("file") + std::to_string(moment.which) + "_" +
         fault_name(std::get<1>(param.param)) + "_at_event_point_" +
         std::to_string(moment.event_point);
}

INSTANTIATE_TEST_SUITE_P(
    All, Fault_after_loading,
    testing::Combine(testing::Values(Moment{2, 1}, Moment{3, 1}, Moment{3, 2}, Moment{4, 1},
                                     Moment{4, 2}, Moment{5, 1}, Moment{5, 2}),
                     testing::Values(Fault::shorten, Fault::empty, Fault::rewrite_in_place,
                                     Fault::grow_keeping_time, Fault::replace, Fault::remove)),
    case_name);

// Before its load a file is still open: deleting its name takes nothing
// away, and cutting it short leaves the bytes that remain, which the run
// counts and compares like any short data chunk.
TEST(Fault_before_loading, deleting_the_name_changes_nothing) {
  const std::vector<std::string> expected = undisturbed_transcript();
  TinyBlocks tiny;
  Pair pair;
  RecordingWindow window;
  window.on_events = [&] {
    if (window.event_points == 1) fs::remove(pair.file1);
    if (window.event_points == 2) fs::remove(pair.file2);
  };
  run_logged(pair.file1, pair.file2, window);
  EXPECT_EQ(window.transcript, expected);
}

TEST(Fault_before_loading, cutting_short_loads_what_remains) {
  Pair pair;
  RecordingWindow window;
  window.on_events = [&] {
    if (window.event_points == 1) fs::resize_file(pair.file1, 44 + 1000 * 4 + 2);
  };
  const RunResult result = run_logged(pair.file1, pair.file2, window);
  ASSERT_TRUE(result.summarised);
  EXPECT_EQ(window.lines.at(1), "ファイル１は 1000 サンプルあります");
  EXPECT_EQ(result.compared, 1000);
  EXPECT_EQ(result.differences, 0);
}

}  // namespace
