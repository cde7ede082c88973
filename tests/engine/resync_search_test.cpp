#include "engine/resync_search.h"

#include <gtest/gtest.h>

#include "tests/engine/run_transcript.h"

using namespace wavtwin;

namespace {

// Sample data of `frames` frames that shares no 16-frame stretch with any
// other seed.
Bytes frames_of(std::size_t frames, std::uint32_t seed, std::size_t frame_bytes = 4) {
  return noise(frames, frame_bytes, seed);
}

Lines difference(std::int64_t at1, std::int64_t at2) {
  return {"ファイル１ " + std::to_string(at1) + " サンプル、ファイル２ " + std::to_string(at2) +
              " サンプルに相違",
          events};
}
Lines agreement(std::int64_t at1, std::int64_t at2) {
  return {"  ファイル１ " + std::to_string(at1) + " サンプル、ファイル２ " + std::to_string(at2) +
          " サンプルが一致"};
}
Lines dropped(int which, std::int64_t n) {
  return {std::string("  ファイル") + (which == 1 ? "１" : "２") + "は " + std::to_string(n) +
          " サンプルドロップしています"};
}
Lines corrupted(std::int64_t n) {
  return {"  長さ " + std::to_string(n) + " サンプルのデータが化けています"};
}
const Lines blank{""};
const Lines not_found{"    一致パターンを発見できませんでした"};

// The three kinds of difference of one run over 16-bit stereo: file 2 holds
// 3 frames that file 1 lacks at frame 100; 5 frames are corrupted from file 1
// frame 200; 2 frames are corrupted from file 1 frame 300 and file 2 then
// holds 4 frames that file 1 lacks.
TEST(Resync, WorkedExamplesOfADropACorruptionAndBoth) {
  const Bytes s = frames_of(1000, 1);
  const auto f = [&](std::size_t from, std::size_t to) { return slice(s, from * 4, to * 4); };
  const Bytes file2 = cat({f(0, 100), frames_of(3, 2), f(100, 200), corrupt(f(200, 205), 0, 20),
                           f(205, 300), corrupt(f(300, 302), 0, 8), frames_of(4, 3), f(302, 1000)});
  const Compared run = compare(stereo16(s), stereo16(file2));
  const Lines expected = run_head(1000, 1007, 0, 0) +                                          //
                         difference(100, 100) + agreement(100, 103) + dropped(1, 3) + blank +  //
                         difference(200, 203) + agreement(205, 208) + corrupted(5) + blank +   //
                         difference(300, 303) + agreement(302, 309) + corrupted(2) + dropped(1, 4) +
                         blank + run_tail(1001, 8, 7);
  EXPECT_TRANSCRIPT(run.window.transcript, expected);
  EXPECT_EQ(run.result.differences, 8);
  EXPECT_EQ(run.result.dropped, 7);
}

TEST(Resync, EachOutcomeMovesPositionsAndCountersItsOwnWay) {
  const Bytes s = frames_of(400, 1);
  const auto f = [&](std::size_t from, std::size_t to) { return slice(s, from * 4, to * 4); };
  const struct {
    const char* name;
    Bytes file1, file2;
    Lines after_head;
    std::int64_t compared, differences, dropped;
  } cases[] = {
      {"file 2 dropped", s, cat({f(0, 50), f(57, 400)}),
       difference(50, 50) + agreement(57, 50) + dropped(2, 7) + blank, 400, 1, 7},
      {"one corrupted frame", s, corrupt(s, 50 * 4 + 1, 50 * 4 + 2),
       difference(50, 50) + agreement(51, 51) + corrupted(1) + blank, 400, 1, 0},
      {"corrupted, then file 2 dropped", cat({f(0, 50), frames_of(2, 9), f(50, 400)}),
       cat({f(0, 50), frames_of(2, 8), f(55, 400)}),
       difference(50, 50) + agreement(57, 52) + corrupted(2) + dropped(2, 5) + blank, 395, 2, 5},
  };
  for (const auto& c : cases) {
    const Compared run = compare(stereo16(c.file1), stereo16(c.file2));
    const std::int64_t frames1 = c.file1.size() / 4, frames2 = c.file2.size() / 4;
    EXPECT_TRANSCRIPT(run.window.transcript, run_head(frames1, frames2, 0, 0) + c.after_head +
                                                 run_tail(c.compared, c.differences, c.dropped))
        << c.name;
  }
}

TEST(Resync, NeedsMoreThanSeventeenFramesLeftInEachStream) {
  const Bytes s = frames_of(300, 1);
  const auto f = [&](std::size_t from, std::size_t to) { return slice(s, from * 4, to * 4); };
  const Bytes odd_frame = frames_of(1, 5);
  // File 1 holds one frame that file 2 lacks at frame 100, with 17 or 18
  // frames left from there, that frame included.
  const Compared short_run =
      compare(stereo16(cat({f(0, 100), odd_frame, f(100, 116)})), stereo16(s));
  EXPECT_TRANSCRIPT(short_run.window.transcript, run_head(117, 300, 0, 0) + difference(100, 100) +
                                                     not_found + run_tail(100, 1, 0));
  EXPECT_EQ(short_run.result.differences, 1);

  const Compared long_run =
      compare(stereo16(cat({f(0, 100), odd_frame, f(100, 117)})), stereo16(s));
  EXPECT_TRANSCRIPT(long_run.window.transcript, run_head(118, 300, 0, 0) + difference(100, 100) +
                                                    agreement(101, 100) + dropped(2, 1) + blank +
                                                    not_compared(2, 183) + run_tail(118, 1, 1));
}

TEST(Resync, ADropIsFoundOnlyWithMoreThanItsLengthAndSixteenFramesLeftInBoth) {
  // File 2 holds 5 frames that file 1 lacks from frame 60. The search needs
  // more than 5 + 16 frames left in each stream, also in file 1, whose
  // position the agreeing comparison leaves where it is.
  const Bytes s = frames_of(200, 1);
  const auto f = [&](std::size_t from, std::size_t to) { return slice(s, from * 4, to * 4); };
  const Bytes extra = frames_of(5, 2);
  const struct {
    const char* name;
    std::size_t left1, left2;  // frames from the differing frame to each end
    bool found;
  } cases[] = {
      {"agreement ends exactly at file 2's end", 30, 21, false},
      {"one frame more in file 2", 30, 22, true},
      {"file 1 has only 21 frames left", 21, 40, false},
      {"file 1 has 22 frames left", 22, 40, true},
  };
  for (const auto& c : cases) {
    const Bytes file1 = cat({f(0, 60), f(60, 60 + c.left1)});
    const Bytes file2 = cat({f(0, 60), extra, f(60, 60 + c.left2 - 5)});
    const Compared run = compare(stereo16(file1), stereo16(file2));
    const std::int64_t frames1 = 60 + c.left1, frames2 = 60 + c.left2;
    // Once back in step, the walk ends with the shorter rest, and the longer
    // one's frames beyond it are left uncompared.
    const std::size_t rest1 = c.left1, rest2 = c.left2 - 5;
    const Lines left = rest1 > rest2   ? not_compared(1, rest1 - rest2)
                       : rest2 > rest1 ? not_compared(2, rest2 - rest1)
                                       : Lines{};
    const Lines after = c.found ? agreement(60, 65) + dropped(1, 5) + blank + left +
                                      run_tail(65 + std::min(rest1, rest2), 1, 5)
                                : not_found + run_tail(60, 1, 0);
    EXPECT_TRANSCRIPT(run.window.transcript,
                      run_head(frames1, frames2, 0, 0) + difference(60, 60) + after)
        << c.name;
  }
}

TEST(Resync, ReachesDropsOf32767FramesAndNoFarther) {
  // 8-bit mono keeps the files small: one byte a frame.
  const Bytes s = frames_of(70000, 1, 1);
  const auto mono8 = [](Bytes b) {
    return WavFixture{.channels = 1, .bits_per_sample = 8, .samples = std::move(b)};
  };
  for (const std::int64_t drop : {32767, 32768}) {
    SCOPED_TRACE(drop);
    const Bytes file1 = cat({slice(s, 0, 10), slice(s, 10 + drop, s.size())});
    const Compared run = compare(mono8(file1), mono8(s));
    const std::int64_t frames1 = file1.size();
    const Lines found = agreement(10, 10 + drop) + dropped(1, drop) + blank;
    const Lines after = drop == 32767 ? found + run_tail(70000 - 10 - drop + 10 + drop, 1, drop)
                                      : not_found + run_tail(10, 1, 0);
    EXPECT_TRANSCRIPT(run.window.transcript,
                      run_head(frames1, 70000, 0, 0) + difference(10, 10) + after);
  }
}

TEST(Resync, NearestOffsetAndFixedOrderDecideTies) {
  // Frame 50 differs: one of the two frames already holds the silence that
  // both streams keep, so a one-frame drop wins over a corrupted frame, in
  // the file whose frame holds the silence.
  const Bytes s = frames_of(50, 1);
  const Bytes q = frames_of(1, 4);
  const Bytes zeros(30 * 4, 0);
  const Compared file2_silent =
      compare(stereo16(cat({s, q, zeros})), stereo16(cat({s, zeros, Bytes(4, 0)})));
  EXPECT_TRANSCRIPT(file2_silent.window.transcript, run_head(81, 81, 0, 0) + difference(50, 50) +
                                                        agreement(51, 50) + dropped(2, 1) + blank +
                                                        not_compared(2, 1) + run_tail(81, 1, 1));
  const Compared file1_silent =
      compare(stereo16(cat({s, zeros, Bytes(4, 0)})), stereo16(cat({s, q, zeros})));
  EXPECT_TRANSCRIPT(file1_silent.window.transcript, run_head(81, 81, 0, 0) + difference(50, 50) +
                                                        agreement(50, 51) + dropped(1, 1) + blank +
                                                        not_compared(1, 1) + run_tail(81, 1, 1));

  // Both differing frames hold sound: at offset 1 neither drop agrees, so
  // the frame is corrupted.
  const Compared both_silent =
      compare(stereo16(cat({s, q, zeros})), stereo16(cat({s, frames_of(1, 6), zeros})));
  EXPECT_TRANSCRIPT(both_silent.window.transcript, run_head(81, 81, 0, 0) + difference(50, 50) +
                                                       agreement(51, 51) + corrupted(1) + blank +
                                                       run_tail(81, 1, 0));
}

// Where a drop in file 1 and a drop in file 2 agree at the same offset, or
// at the same pair of a corrupted stretch and a drop, file 1's drop wins. Two
// frames alternating in both streams, one phase apart, make both agree.
TEST(Resync, WhereBothFilesDropsAgreeFileOnesWins) {
  const Bytes s = frames_of(50, 1);
  const auto alternating = [](const Bytes& first, const Bytes& second, std::size_t frames) {
    Bytes out;
    for (std::size_t k = 0; k < frames; ++k) out = cat({out, k % 2 == 0 ? first : second});
    return out;
  };
  const Bytes a = frames_of(1, 11), b = frames_of(1, 12);
  const struct {
    const char* name;
    Bytes file1, file2;
    Lines after_head;
    std::int64_t compared;
  } cases[] = {
      // File 1 from frame 50 agrees with file 2 from 51, and file 1 from 51
      // with file 2 from 50.
      {"a one-frame drop in either file", cat({s, alternating(a, b, 40)}),
       cat({s, alternating(b, a, 40)}),
       difference(50, 50) + agreement(50, 51) + dropped(1, 1) + blank + not_compared(1, 1),
       50 + 1 + 39},
      // Frame 50 differs in each file in its own way and no offset agrees
      // alone; with frame 50 corrupted, file 1 from 51 agrees with file 2
      // from 52, and file 1 from 52 with file 2 from 51.
      {"one corrupted frame, then a one-frame drop in either file",
       cat({s, frames_of(1, 13), alternating(a, b, 40)}),
       cat({s, frames_of(1, 14), alternating(b, a, 40)}),
       difference(50, 50) + agreement(51, 52) + corrupted(1) + dropped(1, 1) + blank +
           not_compared(1, 1),
       50 + 39},
  };
  for (const auto& c : cases) {
    const Compared run = compare(stereo16(c.file1), stereo16(c.file2));
    const std::int64_t frames1 = c.file1.size() / 4, frames2 = c.file2.size() / 4;
    EXPECT_TRANSCRIPT(run.window.transcript,
                      run_head(frames1, frames2, 0, 0) + c.after_head + run_tail(c.compared, 1, 1))
        << c.name;
  }
}

TEST(Resync, ACorruptionAndADropAreFoundOnlyWithinTheReach) {
  // From frame p, one corrupted frame and then file 2 lacks d frames: file 1
  // from p + 1 + d agrees with file 2 from p + 1, the pair i = 1, j = 1 + d.
  // The pair is tried only while j is below the reach: the frames left in
  // the shorter stream less 16, and at most 32768. File 1 keeps t1 frames
  // after its agreeing window, file 2 keeps t2.
  const struct {
    const char* name;
    std::size_t frame_bytes, p, d, t1, t2;
    bool found;
  } cases[] = {
      {"j the last offset tried", 4, 20, 1, 1, 2, true},
      {"file 1's window ends at its end", 4, 20, 1, 0, 2, false},
      {"file 2 one frame short, its window well inside", 4, 20, 1, 1, 1, false},
      {"j 32767, the farthest reach", 1, 10, 32766, 33000, 33000, true},
      {"j 32768, one beyond the farthest reach", 1, 10, 32767, 33000, 33000, false},
  };
  for (const auto& c : cases) {
    const std::size_t fb = c.frame_bytes;
    const Bytes s = frames_of(c.p + 1 + c.d + 16 + std::max(c.t1, c.t2), 1, fb);
    const auto f = [&](std::size_t from, std::size_t to) { return slice(s, from * fb, to * fb); };
    const Bytes file1 = f(0, c.p + 1 + c.d + 16 + c.t1);
    const Bytes file2 = cat(
        {f(0, c.p), corrupt(f(c.p, c.p + 1), 0, fb), f(c.p + 1 + c.d, c.p + 1 + c.d + 16 + c.t2)});
    const auto wav = [fb](const Bytes& samples) {
      return fb == 4 ? stereo16(samples)
                     : WavFixture{.channels = 1, .bits_per_sample = 8, .samples = samples};
    };
    const Compared run = compare(wav(file1), wav(file2));
    const auto p = static_cast<std::int64_t>(c.p), d = static_cast<std::int64_t>(c.d);
    const std::int64_t frames1 = file1.size() / fb, frames2 = file2.size() / fb;
    const Lines left = c.t1 > c.t2   ? not_compared(1, static_cast<std::int64_t>(c.t1 - c.t2))
                       : c.t2 > c.t1 ? not_compared(2, static_cast<std::int64_t>(c.t2 - c.t1))
                                     : Lines{};
    const Lines after =
        c.found ? agreement(p + 1 + d, p + 1) + corrupted(1) + dropped(2, d) + blank + left +
                      run_tail(p + 16 + static_cast<std::int64_t>(std::min(c.t1, c.t2)), 1, d)
                : not_found + run_tail(p, 1, 0);
    EXPECT_TRANSCRIPT(run.window.transcript,
                      run_head(frames1, frames2, 0, 0) + difference(p, p) + after)
        << c.name;
  }
}

TEST(Resync, AShorterCorruptionWinsOverAShorterDrop) {
  // After the differing frame, two pairs agree: 1 corrupted frame with 39
  // frames that file 1 lacks, and 2 corrupted frames with just 1. Every
  // pair with the shorter corruption is tried first, however long its drop.
  const Bytes prefix = frames_of(20, 1);
  const Bytes a = frames_of(199, 2);
  const auto part = [&](std::size_t from, std::size_t to) { return slice(a, from * 4, to * 4); };
  const Bytes file1 = cat({prefix, frames_of(1, 3), a});
  const Bytes file2 = cat({prefix, frames_of(3, 4), part(1, 17), frames_of(21, 5), a});
  const Compared run = compare(stereo16(file1), stereo16(file2));
  EXPECT_TRANSCRIPT(run.window.transcript, run_head(220, 259, 0, 0) + difference(20, 20) +
                                               agreement(21, 60) + corrupted(1) + dropped(1, 39) +
                                               blank + run_tail(20 + 199, 1, 39));
}

TEST(Resync, FrameNumbersCountTheSkippedSilence) {
  const Bytes s = frames_of(200, 1);
  const Bytes file1 = cat({Bytes(50 * 4, 0), s});
  const Compared run = compare(stereo16(file1), stereo16(corrupt(s, 9 * 4, 9 * 4 + 1)));
  EXPECT_TRANSCRIPT(run.window.transcript, run_head(250, 200, 50, 0) + difference(59, 9) +
                                               agreement(60, 10) + corrupted(1) + blank +
                                               run_tail(200, 1, 0));
}

TEST(Resync, SearchBytesStayInsideBothBuffers) {
  // Lengths in bytes of what is left after the match, the smaller of the two
  // streams deciding, capped at the reach.
  const Bytes a(1000), b(5000);
  RunState state{{side_over(a, 100), side_over(b, 40)}, 4, 0, 0, 0};
  EXPECT_EQ(search_bytes_for(state), 900 - 64);
  state.sides[0].pos = 990;
  EXPECT_EQ(search_bytes_for(state), 10 - 64);
  const Bytes big(1 << 20);
  RunState wide{{side_over(big), side_over(big)}, 1, 0, 0, 0};
  EXPECT_EQ(search_bytes_for(wide), 32768);
  // A frame size from a malformed header: the cap must not overflow.
  wide.frame_bytes = 1 << 20;
  EXPECT_EQ(search_bytes_for(wide), (1 << 20) - 16LL * (1 << 20));
}

}  // namespace
