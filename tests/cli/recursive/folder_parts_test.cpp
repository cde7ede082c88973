// The parts of folder mode on their own: names as shown, the pairing of two
// walks, the order of results from several threads, the progress text and
// the exit status.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

#include "cli/command_line.h"
#include "cli/recursive/folder_items.h"
#include "cli/recursive/folder_lines.h"
#include "cli/recursive/folder_mode.h"
#include "cli/recursive/folder_progress_text.h"
#include "cli/recursive/in_order.h"
#include "cli/recursive/shown_name.h"
#include "cli/recursive/tree_walk.h"
#include "tests/support/host.h"
#include "tests/support/wav_fixture.h"

using namespace wavtwin;

namespace {

TEST(ShownName, ControlBytesAndBrokenUtf8AreEscapedValidUtf8Kept) {
  const struct {
    std::string name, shown;
  } cases[] = {
      {"plain/a b.wav", "plain/a b.wav"},
      {"new\nline", "new\\nline"},
      {"tab\there\r", "tab\\there\\r"},
      // Doubled so that "\n" in a name is not a newline; on Windows the
      // separator, which no name holds.
      {"back\\slash", host_is_windows() ? "back\\slash" : "back\\\\slash"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"esc\x1b[31m", "esc\\x1b[31m"},
      {"u\x1fs", "u\\x1fs"},  // the last control byte below the space
      {"del\x7f", "del\\x7f"},
      {"録音/テイク１.wav", "録音/テイク１.wav"},
      {"latin1 \xe9t\xe9", "latin1 \\xe9t\\xe9"},
      {"cut \xe3\x83", "cut \\xe3\\x83"},  // a sequence that ends early
      {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"past max \xf4\x90\x80\x80", "past max \\xf4\\x90\\x80\\x80"},
      {"four \xf0\x9f\x8e\xb5", "four \xf0\x9f\x8e\xb5"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown_name(c.name), c.shown) << c.shown;
}

TEST(TreeWalk, RecordingNamesEndInWavInAnyCase) {
  const WalkRules rules;
  EXPECT_TRUE(is_recording_name("a.wav", rules));
  EXPECT_TRUE(is_recording_name("A.WAV", rules));
  EXPECT_TRUE(is_recording_name("x.WaV", rules));
  EXPECT_FALSE(is_recording_name(".wav", rules));  // a hidden name with no stem
  EXPECT_FALSE(is_recording_name("a.wave", rules));
  EXPECT_FALSE(is_recording_name("a.wav.bak", rules));
  EXPECT_FALSE(is_recording_name("awav", rules));
  EXPECT_TRUE(is_recording_name("a.flac", WalkRules{{".wav", ".flac"}}));
}

TEST(FolderItems, PairsByPathAndKeepsTheRestInOrder) {
  using K = TreeEntry::Kind;
  const std::vector<TreeEntry> tree1 = {
      {K::recording, "a.wav", 10, ""},
      {K::recording, "b.wav", 10, ""},
      {K::trouble, "d", 0, "cannot read folder"},
      {K::skipped, "f.wav", 0, "a FIFO, skipped"},
  };
  const std::vector<TreeEntry> tree2 = {
      {K::recording, "a.wav", 20, ""},
      {K::recording, "c.wav", 5, ""},
      {K::recording, "d/x.wav", 5, ""},
      {K::recording, "f.wav", 5, ""},
  };
  using I = FolderItem::Kind;
  // d/x.wav is hidden by the folder tree 1 cannot read, and a FIFO is no
  // partner: one item for each path.
  const std::vector<std::pair<I, std::string>> expected = {
      {I::pair, "a.wav"}, {I::only_in_1, "b.wav"}, {I::only_in_2, "c.wav"},
      {I::trouble, "d"},  {I::skipped, "f.wav"},
  };
  const std::vector<FolderItem> items = folder_items(tree1, tree2);
  ASSERT_EQ(items.size(), expected.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].kind, expected[i].first) << i;
    EXPECT_EQ(items[i].path, expected[i].second) << i;
  }
  EXPECT_EQ(items[0].bytes, 30u);
  EXPECT_EQ(items[3].side, 1);
  EXPECT_EQ(items[3].hidden, std::vector<std::string>{"x.wav"});
  EXPECT_EQ(items[4].other, "a file");
}

// One line for each path, whatever the two trees hold there, and what each
// tree holds said on it.
TEST(FolderItems, OneLinePerPathWhateverEachTreeHolds) {
  using K = TreeEntry::Kind;
  const TreeEntry fifo{K::skipped, "x.wav", 0, "a FIFO, skipped"};
  const TreeEntry file{K::recording, "x.wav", 4, ""};
  const TreeEntry loop{K::trouble, "x.wav", 0, "symbolic link loop, not followed"};
  const TreeEntry closed{K::trouble, "d", 0, "cannot read folder: Permission denied"};
  const TreeEntry out{K::skipped, "d", 0, "symbolic link leading out of the folder, not followed"};
  const TreeEntry inner{K::recording, "x.wav/inner.wav", 4, ""};
  const TreeEntry beside{K::recording, "x.wav-2.wav", 4, ""};  // sorts between x.wav and x.wav/
  const TreeEntry d1{K::recording, "d/a.wav", 4, ""};
  const TreeEntry d2{K::skipped, "d/e/p.wav", 0, "a FIFO, skipped"};
  const TreeEntry root{K::trouble, "", 0, "cannot read folder: No such file or directory"};
  const struct {
    std::vector<TreeEntry> tree1, tree2;
    std::vector<std::string> lines;
  } cases[] = {
      {{fifo}, {file}, {"skipped   x.wav  in 1: a FIFO, skipped; in 2: a file"}},
      {{file}, {fifo}, {"skipped   x.wav  in 1: a file; in 2: a FIFO, skipped"}},
      {{fifo}, {fifo}, {"skipped   x.wav  in 1: a FIFO, skipped; in 2: a FIFO, skipped"}},
      {{fifo},
       {loop},
       {"trouble   x.wav  in 1: a FIFO, skipped; in 2: symbolic link loop, not followed"}},
      {{closed},
       {d1, d2},
       {"trouble   d  in 1: cannot read folder: Permission denied; in 2: 2 files below it: "
        "a.wav, e/p.wav"}},
      {{d1},
       {out},
       {"skipped   d  in 1: 1 file below it: a.wav; in 2: symbolic link leading out of the "
        "folder, not followed"}},
      {{file},
       {beside, inner},
       {"trouble   x.wav  in 1: a file; in 2: a folder, 1 file below it: inner.wav",
        "only in 2 x.wav-2.wav"}},
      {{inner},
       {file},
       {"trouble   x.wav  in 1: a folder, 1 file below it: inner.wav; in 2: a file"}},
      {{closed}, {}, {"trouble   d  in 1: cannot read folder: Permission denied"}},
      {{d1},
       {root},
       {"trouble   .  in 2: cannot read folder: No such file or directory", "only in 1 d/a.wav"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    for (const FolderItem& item : folder_items(c.tree1, c.tree2)) {
      lines.push_back(item_line(item, nullptr));
    }
    EXPECT_EQ(lines, c.lines) << c.lines.front();
  }
  FolderTotals totals;
  for (const FolderItem& item : folder_items({closed}, {d1, d2})) count_item(totals, item, nullptr);
  EXPECT_EQ(totals.walk_trouble, 1);
  EXPECT_EQ(totals.only_in_2, 0);
  EXPECT_EQ(totals.skipped, 0);
  EXPECT_EQ(folder_exit_status(totals), 2);
}

// With the extensions of --any-format, recordings that no path matches pair
// by their paths without the extension, one to one; more than one on a side
// is one trouble line naming them all, never a guess; without the
// extensions nothing changes.
TEST(FolderItems, PairsByNameAcrossExtensionsOnlyOneToOne) {
  using K = TreeEntry::Kind;
  const auto rec = [](const char* path) { return TreeEntry{K::recording, path, 10, ""}; };
  const PairingRules by_name{any_format_suffixes()};
  const struct {
    std::vector<TreeEntry> tree1, tree2;
    PairingRules rules;
    std::vector<std::string> lines;
  } cases[] = {
      {{rec("d/take1.wav")},
       {rec("d/take1.flac")},
       by_name,
       {"trouble   d/take1.wav  in 2: d/take1.flac  not compared"}},
      {{rec("d/take1.wav")},
       {rec("d/take1.flac")},
       {},
       {"only in 2 d/take1.flac", "only in 1 d/take1.wav"}},
      // The same path wins over a name; the other extension stays alone.
      {{rec("a.wav")},
       {rec("a.flac"), rec("a.wav")},
       by_name,
       {"only in 2 a.flac", "trouble   a.wav  not compared"}},
      {{rec("A.WAV")}, {rec("A.Flac")}, by_name, {"trouble   A.WAV  in 2: A.Flac  not compared"}},
      {{rec("take1.wav")},
       {rec("take1.aiff"), rec("take1.flac")},
       by_name,
       {"trouble   take1  more than one file by this name: in 1: take1.wav; in 2: take1.aiff, "
        "take1.flac"}},
      {{rec("take1.aiff"), rec("take1.wav")},
       {rec("take1.flac")},
       by_name,
       {"trouble   take1  more than one file by this name: in 1: take1.aiff, take1.wav; in 2: "
        "take1.flac"}},
      // Only the extension may differ: not the folder, not the stem.
      {{rec("x/t.wav"), rec("t1.wav")},
       {rec("y/t.flac"), rec("t.flac")},
       by_name,
       {"only in 2 t.flac", "only in 1 t1.wav", "only in 1 x/t.wav", "only in 2 y/t.flac"}},
      // An extension -a does not read pairs with nothing.
      {{rec("n.wav")}, {rec("n.wav.bak")}, by_name, {"only in 1 n.wav", "only in 2 n.wav.bak"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    for (const FolderItem& item : folder_items(c.tree1, c.tree2, c.rules)) {
      lines.push_back(item_line(item, nullptr));
    }
    EXPECT_EQ(lines, c.lines) << c.lines.front();
  }
  const std::vector<FolderItem> items = folder_items(
      {rec("b.wav"), rec("c.wav")}, {rec("b.flac"), rec("c.aiff"), rec("c.flac")}, by_name);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].bytes, 20u);  // both files of the pair
  EXPECT_EQ(items[1].bytes, 0u);
  FolderTotals totals;
  for (const FolderItem& item : items) count_item(totals, item, nullptr);
  EXPECT_EQ(totals.pairs, 2);
  EXPECT_EQ(totals.trouble, 2);
  EXPECT_EQ(totals.only_in_2, 0);
  EXPECT_EQ(folder_exit_status(totals), 2);
}

// Items that take very different times, on four threads: each is delivered
// exactly once, in order, and no thread runs far ahead of the delivery.
TEST(InOrder, DeliversInOrderWithBoundedLead) {
  constexpr std::size_t count = 300;
  std::mutex mutex;
  std::size_t delivered_up_to = 0;
  std::size_t worst_lead = 0;
  std::vector<std::size_t> order;
  InOrderWork w;
  w.count = count;
  w.jobs = 4;
  w.ahead = 8;
  w.work = [&](std::size_t i) {
    {
      std::lock_guard lock(mutex);
      worst_lead = std::max(worst_lead, i - delivered_up_to);
    }
    // Every seventh item is slow, so that later ones finish first.
    std::this_thread::sleep_for(std::chrono::microseconds(i % 7 == 0 ? 3000 : 50));
    PairRun run;
    run.differences = static_cast<std::int64_t>(i);
    return run;
  };
  w.deliver = [&](std::size_t i, PairRun&& run) {
    EXPECT_EQ(run.differences, static_cast<std::int64_t>(i));
    order.push_back(i);
    std::lock_guard lock(mutex);
    delivered_up_to = i + 1;
  };
  const Result<std::size_t> delivered = run_in_order(w);
  ASSERT_TRUE(delivered);
  EXPECT_EQ(*delivered, count);
  ASSERT_EQ(order.size(), count);
  for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(order[i], i);
  EXPECT_LT(worst_lead, w.ahead);
}

// Once stop() is true no item is taken, and every item taken is delivered:
// the output ends at a whole prefix of the items.
TEST(InOrder, StopDeliversEveryItemStartedAndNoMore) {
  std::atomic<bool> stop = false;
  std::atomic<std::size_t> started = 0;
  std::size_t delivered = 0;
  InOrderWork w;
  w.count = 1000;
  w.jobs = 3;
  w.work = [&](std::size_t) {
    ++started;
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    return PairRun{};
  };
  w.deliver = [&](std::size_t i, PairRun&&) {
    EXPECT_EQ(i, delivered);
    if (++delivered == 20) stop = true;
  };
  w.stop = [&] { return stop.load(); };
  const Result<std::size_t> ran = run_in_order(w);
  ASSERT_TRUE(ran);
  const std::size_t result = *ran;
  EXPECT_EQ(result, delivered);
  EXPECT_EQ(result, started.load());
  EXPECT_GE(result, 20u);
  EXPECT_LT(result, 1000u);
}

TEST(InOrder, NoItemsAndMoreThreadsThanItems) {
  InOrderWork w;
  w.jobs = 8;
  w.work = [](std::size_t) { return PairRun{}; };
  std::size_t calls = 0;
  w.deliver = [&](std::size_t, PairRun&&) { ++calls; };
  const Result<std::size_t> none = run_in_order(w);
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, 0u);
  w.count = 2;
  const Result<std::size_t> two = run_in_order(w);
  ASSERT_TRUE(two);
  EXPECT_EQ(*two, 2u);
  EXPECT_EQ(calls, 2u);
}

// A thread that cannot start, after none or some of the others did, and a
// work that throws: the run returns the reason, with nothing left running
// and nothing delivered past the failure.
TEST(InOrder, AThreadThatCannotStartOrAWorkThatThrowsEndsTheRunWithItsReason) {
  for (const unsigned started : {0u, 2u}) {
    fail_thread_starts_after(started);
    std::size_t delivered = 0;
    InOrderWork w;
    w.count = 50;
    w.jobs = 4;
    w.work = [](std::size_t) { return PairRun{}; };
    w.deliver = [&](std::size_t, PairRun&&) { ++delivered; };
    const Result<std::size_t> ran = run_in_order(w);
    fail_thread_starts_after(std::nullopt);
    ASSERT_FALSE(ran) << started;
    EXPECT_NE(ran.why().find("a thread could not be started"), std::string::npos) << ran.why();
    EXPECT_EQ(delivered, 0u);
  }
  std::size_t delivered = 0;
  InOrderWork w;
  w.count = 50;
  w.jobs = 3;
  w.work = [](std::size_t i) {
    if (i == 9) throw std::runtime_error("out of memory");
    return PairRun{};
  };
  w.deliver = [&](std::size_t i, PairRun&&) {
    EXPECT_EQ(i, delivered);
    ++delivered;
  };
  const Result<std::size_t> ran = run_in_order(w);
  ASSERT_FALSE(ran);
  EXPECT_EQ(ran.why(), "out of memory");
  EXPECT_LE(delivered, 9u);
}

// The whole of folder mode when no thread can be had: a message on
// standard error and the trouble status, no hang and no end by terminate.
TEST(InOrder, FolderModeWithoutThreadsSaysSoAndEnds) {
  TempDir dir;
  for (const char* side : {"a", "b"}) {
    std::filesystem::create_directories(dir.path() / side);
    for (const char* name : {"1.wav", "2.wav", "3.wav"}) {
      dir.write(std::string(side) + "/" + name, stereo16(noise(50, 4)));
    }
  }
  CommandLine cl;
  cl.action = CommandLine::Action::compare;
  cl.recursive = true;
  cl.progress = false;
  cl.file1 = (dir.path() / "a").string();
  cl.file2 = (dir.path() / "b").string();
  cl.jobs = 2;
  fail_thread_starts_after(1);
  testing::internal::CaptureStderr();
  const int status = run_folders(cl);
  const std::string err = testing::internal::GetCapturedStderr();
  fail_thread_starts_after(std::nullopt);
  EXPECT_EQ(status, 2);
  EXPECT_NE(err.find("wavtwin-cli: a thread could not be started"), std::string::npos) << err;
}

TEST(ProgressText, CountsBytesAndTimeLeft) {
  EXPECT_EQ(folder_progress_text({0, 10, 0, 50'000'000, 0}), "0/10 pairs, 0 of 50 MB");
  // A fifth of the bytes in 20 s: 80 s to go.
  EXPECT_EQ(folder_progress_text({3, 10, 10'000'000, 50'000'000, 20}),
            "3/10 pairs, 10 of 50 MB, 1:20 left");
  EXPECT_EQ(folder_progress_text({9, 10, 49'000'000, 50'000'000, 49}),
            "9/10 pairs, 49 of 50 MB, 0:01 left");
  EXPECT_EQ(folder_progress_text({10, 10, 50'000'000, 50'000'000, 60}), "10/10 pairs, 50 of 50 MB");
}

TEST(FolderLines, ExitStatusOfTheTotals) {
  const struct {
    FolderTotals totals;
    int status;
  } cases[] = {
      {{}, 0},
      {{.pairs = 3, .same = 3}, 0},
      {{.pairs = 3, .same = 2, .differ = 1}, 1},
      {{.pairs = 1, .same = 1, .only_in_2 = 1}, 1},
      {{.only_in_1 = 1}, 1},
      {{.pairs = 1, .same = 1, .skipped = 1}, 1},
      {{.pairs = 2, .same = 1, .trouble = 1}, 2},
      {{.pairs = 2, .differ = 2, .walk_trouble = 1}, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(folder_exit_status(c.totals), c.status);
}

TEST(FolderLines, LogIsIndentedSoThatNoLineLooksLikeAnItem) {
  EXPECT_EQ(indented_log("same\n\n  x\n"), "    same\n\n      x\n");
  EXPECT_EQ(indented_log(""), "");
}

}  // namespace
