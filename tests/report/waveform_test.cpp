// The samples copied around a difference and the picture drawn from them:
// each file's frames land where the shared axis says, the file that lacks
// frames has a gap there, nothing is read outside the buffers, and the
// shading covers exactly the stretch that the log names.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <regex>

#include "report/waveform_excerpt.h"
#include "report/waveform_plot.h"

using namespace wavtwin;

namespace {

// 16-bit mono buffers in which every frame holds its own number (plus a
// per-file offset), so a value tells which frame it was copied from.
constexpr int file2_offset = 10000;

// Frame n holds n + 1 + offset, low byte first, so even frame 0 differs from silence. The sum must
// stay within 32767 to read back as a positive signed sample; the largest here is 9000 + 10000.
std::vector<unsigned char> numbered(std::int64_t frames, int offset) {
  std::vector<unsigned char> bytes;
  for (std::int64_t n = 0; n < frames; ++n) {
    const auto v = static_cast<std::uint16_t>(n + 1 + offset);
    bytes.push_back(static_cast<unsigned char>(v & 0xFF));
    bytes.push_back(static_cast<unsigned char>(v >> 8));
  }
  return bytes;
}

// The sample data of both files, from which each test makes states at the frames it wants. File
// 2's numbers start 10000 higher, so a value also tells which file it came from.
struct Buffers {
  std::vector<unsigned char> one;
  std::vector<unsigned char> two;
  Buffers(std::int64_t frames1, std::int64_t frames2)
      : one(numbered(frames1, 0)), two(numbered(frames2, file2_offset)) {}

  // Takes frame numbers but passes byte positions, at two bytes a frame: frame 1000 becomes byte
  // 2000.
  RunState state(std::int64_t frame1, std::int64_t frame2) const {
    RunState s{};
    s.sides = {side_over(one, static_cast<std::uint64_t>(2 * frame1)),
               side_over(two, static_cast<std::uint64_t>(2 * frame2))};
    s.frame_bytes = 2;
    return s;
  }
};

// The frame that file f shows at axis position x, if any.
std::optional<std::int64_t> shown(const WaveformExcerpt& e, int f, std::int64_t x) {
  // Undoes the numbering: a sample shown as 10901 / 32768 in file 2 scales back to 10901, and
  // taking off 1 and the offset gives frame 900. The rounding absorbs any small error of the
  // fraction. A position that no run covers yields nothing, which is how the tests recognise a
  // gap.
  for (const TraceRun& run : e.traces[f]) {
    const auto n = static_cast<std::int64_t>(run.values.size()) / e.channels;
    if (x >= run.x && x < run.x + n) {
      // Values are interleaved by channel, so this reads the first channel of the frame.
      const double v = run.values[static_cast<std::size_t>((x - run.x) * e.channels)];
      return std::lround(v * 32768) - 1 - (f == 1 ? file2_offset : 0);
    }
  }
  return std::nullopt;
}

// One position to probe: the file counted from 0, the place on the shared axis, and the frame
// expected there, or none for a gap.
struct Look {
  int file;
  std::int64_t x;
  std::optional<std::int64_t> frame;
};

// at1 and at2 are the frames at which the two files start to differ, which is x = 0 on the axis.
// The ranges are the stretches of the axis that should be shown, each without its end.
struct ExcerptCase {
  const char* name;
  std::int64_t frames1, frames2;  // loaded
  std::int64_t at1, at2;
  ResyncFinding finding;
  std::int64_t width;
  std::vector<AxisRange> ranges;
  std::vector<Look> looks;
};

void PrintTo(const ExcerptCase& c, std::ostream* os) { *os << c.name; }

class Excerpt : public testing::TestWithParam<ExcerptCase> {};

// Builds the states before and after the difference from the case, makes the excerpt, then probes
// single positions and checks the layout of the runs as a whole.
TEST_P(Excerpt, PutsEachFramesValueWhereTheAxisSays) {
  const ExcerptCase& c = GetParam();
  const Buffers buffers(c.frames1, c.frames2);
  const RunState at = buffers.state(c.at1, c.at2);
  RunState after = at;
  // The advances are in bytes, as pos is, so they are added without scaling.
  after.sides[0].pos += static_cast<std::uint64_t>(c.finding.advance1);
  after.sides[1].pos += static_cast<std::uint64_t>(c.finding.advance2);
  const WaveformExcerpt e = excerpt_around(at, c.finding, after, PcmLayout::signed16, 1);

  EXPECT_EQ(e.width, c.width);
  // Stops the test on a mismatch, since the loop below indexes both lists by the same number.
  ASSERT_EQ(e.ranges.size(), c.ranges.size());
  for (std::size_t i = 0; i < c.ranges.size(); ++i) {
    EXPECT_EQ(e.ranges[i].from, c.ranges[i].from);
    EXPECT_EQ(e.ranges[i].to, c.ranges[i].to);
  }
  for (const Look& look : c.looks) {
    EXPECT_EQ(shown(e, look.file, look.x), look.frame)
        << "file " << look.file + 1 << " at x = " << look.x;
  }
  // Every run lies inside one shown range, in order.
  for (int f = 0; f < 2; ++f) {
    // One below the leftmost position on the axis, so a first run that starts at
    // -default_context_frames still passes the strict comparison.
    std::int64_t last = -default_context_frames - 1;
    for (const TraceRun& run : e.traces[f]) {
      // The excerpt is mono, so the number of values is also the number of frames.
      const auto n = static_cast<std::int64_t>(run.values.size());
      EXPECT_GT(run.x, last);
      const bool inside = std::any_of(e.ranges.begin(), e.ranges.end(), [&](const AxisRange& r) {
        return run.x >= r.from && run.x + n <= r.to;
      });
      EXPECT_TRUE(inside) << "file " << f + 1 << " run at " << run.x;
      // Remembers the run's final frame, so the next run has to start after it and overlapping
      // runs fail.
      last = run.x + n - 1;
    }
  }
}

constexpr std::int64_t C = default_context_frames;
using O = ResyncOutcome;

// In each finding the first two numbers are the advances of file 1 and file 2 in bytes, and the
// last two are the corrupted and dropped lengths in frames. The expected width is the sum of those
// lengths. For 86, 6, 3, 40, file 1 moves 43 frames and file 2 moves 3, the width is 43, and at x
// = 43 file 1 shows 1000 + 43 and file 2 shows 900 + 3, with a gap in file 2 from 3 to 42.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, Excerpt,
    testing::Values(
        ExcerptCase{"corrupted",
                    3000,
                    3000,
                    1000,
                    900,
                    {O::corrupted, 14, 14, 7, 0},
                    7,
                    {{-C, 7 + C}},
                    {{0, -C, 800},
                     {0, -1, 999},
                     {0, 0, 1000},
                     {0, 6, 1006},
                     {0, 7, 1007},
                     {1, -1, 899},
                     {1, 0, 900},
                     {1, 7, 907},
                     {1, 6 + C, 906 + C},
                     {0, 7 + C, std::nullopt}}},
        ExcerptCase{"file1_dropped_leaves_a_gap_in_file_1",
                    3000,
                    3000,
                    1000,
                    900,
                    {O::file1_dropped, 0, 70, 0, 35},
                    35,
                    {{-C, 35 + C}},
                    {{0, -1, 999},
                     {0, 0, std::nullopt},
                     {0, 34, std::nullopt},
                     {0, 35, 1000},
                     {1, 0, 900},
                     {1, 34, 934},
                     {1, 35, 935}}},
        ExcerptCase{"corrupted_then_file2_dropped",
                    3000,
                    3000,
                    1000,
                    900,
                    {O::corrupted_file2_dropped, 86, 6, 3, 40},
                    43,
                    {{-C, 43 + C}},
                    {{0, 2, 1002},
                     {0, 3, 1003},
                     {0, 42, 1042},
                     {0, 43, 1043},
                     {1, 2, 902},
                     {1, 3, std::nullopt},
                     {1, 42, std::nullopt},
                     {1, 43, 903}}},
        ExcerptCase{"long_drop_is_shown_at_both_ends_only",
                    9000,
                    9000,
                    1000,
                    900,
                    {O::file2_dropped, 10000, 0, 0, 5000},
                    5000,
                    {{-C, 200}, {4800, 5000 + C}},
                    {{0, 199, 1199},
                     {0, 200, std::nullopt},
                     {0, 4799, std::nullopt},
                     {0, 4800, 5800},
                     {0, 5000, 6000},
                     {1, 0, std::nullopt},
                     {1, 4999, std::nullopt},
                     {1, 5000, 900}}},
        ExcerptCase{
            "unresolved_near_the_end_stops_at_the_buffers",
            1010,
            3000,
            1000,
            900,
            {O::not_found, 0, 0, 0, 0},
            0,
            {{-C, C}},
            {{0, 0, 1000}, {0, 9, 1009}, {0, 10, std::nullopt}, {1, 10, 910}, {1, C - 1, 899 + C}}},
        ExcerptCase{
            "at_the_start_there_is_little_before",
            3000,
            3000,
            2,
            5,
            {O::corrupted, 2, 2, 1, 0},
            1,
            {{-C, 1 + C}},
            {{0, -3, std::nullopt}, {0, -2, 0}, {1, -5, 0}, {1, -6, std::nullopt}, {0, 1, 3}}}),
    [](const testing::TestParamInfo<ExcerptCase>& param_info) {
      // GoogleTest builds the test's name from this, so the case names must be unique and use just
      // letters, digits and underscores.
      return std::string(param_info.param.name);
    });

TEST(Excerpt, DrawsNoMoreChannelsThanTheCapOrTheFrameHolds) {
  // 10 channels of 16 bits: frames of 20 bytes.
  std::vector<unsigned char> bytes(20 * 500, 1);
  // Both sides stand at frame 250 of 500, in the middle of the buffer, so there are frames on
  // either side to draw.
  RunState s{};
  s.sides = {side_over(bytes, 20 * 250), side_over(bytes, 20 * 250)};
  s.frame_bytes = 20;
  const ResyncFinding not_found{O::not_found, 0, 0, 0, 0};
  const WaveformExcerpt capped = excerpt_around(s, not_found, s, PcmLayout::signed16, 10);
  EXPECT_EQ(capped.channels, plot_max_channels);
  EXPECT_EQ(capped.channels_in_file, 10);
  // The next check reads the first run, so an empty trace has to end the test here.
  ASSERT_FALSE(capped.traces[0].empty());
  // A remainder would mean that a run holds part of a frame.
  EXPECT_EQ(capped.traces[0][0].values.size() % plot_max_channels, 0u);

  // A caller that claims more channels than a frame holds gets only those.
  s.frame_bytes = 4;
  // Four bytes hold two 16-bit channels, so the claim of ten must give way; believing it would
  // take 20 bytes from each 4-byte frame.
  const WaveformExcerpt fitted = excerpt_around(s, not_found, s, PcmLayout::signed16, 10);
  EXPECT_EQ(fitted.channels, 2);
}

// Numbers of one attribute of every `element` of class `css_class` (any
// class when empty), in document order.
std::vector<double> attributes(const std::string& svg, const std::string& element,
                               const std::string& css_class, const std::string& attribute) {
  std::vector<double> values;
  // The space after the name keeps a longer element name from matching, and the match ends at the
  // first ">", so attribute values must not contain one.
  const std::regex tag("<" + element + " [^>]*>");
  // The leading space keeps "width" from matching inside "stroke-width". Only plain decimals
  // match; a number with a unit or exponent is passed over.
  const std::regex attr(" " + attribute + "=\"([-0-9.]+)\"");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tag); it != std::sregex_iterator();
       ++it) {
    // The match results below point into this string, so it needs a name and must live as long as
    // they do.
    const std::string text = it->str();
    // The class attribute must equal css_class in full; an element with several classes is
    // skipped.
    if (!css_class.empty() && text.find(" class=\"" + css_class + "\"") == std::string::npos) {
      continue;
    }
    std::smatch m;
    // An element without the attribute adds no entry, so lists for two attributes pair up only if
    // each matching element has both.
    if (std::regex_search(text, m, attr)) values.push_back(std::stod(m[1]));
  }
  return values;
}

// The files part at frames 1000 and 900 and agree again 30 and 10 frames later. The axis between
// the markers is therefore 30 frames long, 10 corrupted and 20 dropped.
TEST(WaveformPlot, ShadesTheCorruptedStretchThenTheDropBetweenTheMarkers) {
  const Buffers buffers(3000, 3000);
  const RunState at = buffers.state(1000, 900);
  RunState after = at;
  after.sides[0].pos += 2 * 30;  // 10 corrupted, then file 2 lacks 20
  after.sides[1].pos += 2 * 10;
  const ResyncFinding finding{O::corrupted_file2_dropped, 60, 20, 10, 20};
  const std::string svg = waveform_svg(excerpt_around(at, finding, after, PcmLayout::signed16, 1));

  const std::vector<double> markers = attributes(svg, "line", "marker", "x1");
  ASSERT_EQ(markers.size(), 2u);  // differ, agree
  const std::vector<double> x = attributes(svg, "rect", "shade", "x");
  const std::vector<double> w = attributes(svg, "rect", "shade", "width");
  ASSERT_EQ(x.size(), 2u);
  ASSERT_EQ(w.size(), 2u);
  // The scale is taken from the drawing itself, so the checks hold whatever the width of the plot.
  const double frame = (markers[1] - markers[0]) / 30;  // pixels per frame
  EXPECT_NEAR(x[0], markers[0], 0.1);                   // corrupted from the difference
  EXPECT_NEAR(w[0], 10 * frame, 0.15);
  EXPECT_NEAR(x[1], markers[0] + 10 * frame, 0.15);  // the drop right after it
  EXPECT_NEAR(x[1] + w[1], markers[1], 0.15);        // up to the agreement
  EXPECT_THAT(svg, testing::HasSubstr(">corrupted</text>"));
  EXPECT_THAT(svg, testing::HasSubstr(">only in file 1</text>"));
  // Both files in one lane: file 1 in one run, file 2 before and after its gap.
  EXPECT_EQ(attributes(svg, "path", "", "stroke-width").size(), 3u);
}

// Covers the two pictures that lack something: one leaves out the middle of a long drop, the other
// has no point where the files agree again.
TEST(WaveformPlot, ShowsABreakInALongStretchAndNoAgreementWhenUnresolved) {
  const Buffers buffers(9000, 9000);
  const RunState at = buffers.state(1000, 900);
  RunState after = at;
  // Just file 2 moves on, by 5000 frames of two bytes, because file 1 is the one that lacks them.
  after.sides[1].pos += 2 * 5000;
  const std::string long_drop = waveform_svg(
      excerpt_around(at, {O::file1_dropped, 0, 10000, 0, 5000}, after, PcmLayout::signed16, 1));
  // The drop is shown up to frame 200 and again from 4800, which leaves out 4800 - 200 = 4600
  // frames.
  EXPECT_THAT(long_drop, testing::HasSubstr(">4600 frames left out</text>"));
  EXPECT_THAT(long_drop, testing::HasSubstr(">only in file 2</text>"));
  EXPECT_EQ(attributes(long_drop, "rect", "shade", "x").size(), 2u);  // either side

  // With no match found there is no later state, so the same state serves as before and after.
  const std::string unresolved =
      waveform_svg(excerpt_around(at, {O::not_found, 0, 0, 0, 0}, at, PcmLayout::signed16, 1));
  EXPECT_THAT(unresolved, testing::HasSubstr(">no match</text>"));
  // The marker for the difference remains; the one for the agreement must be absent.
  EXPECT_EQ(attributes(unresolved, "line", "marker", "x1").size(), 1u);
  EXPECT_THAT(unresolved, testing::Not(testing::HasSubstr(">agree</text>")));
}

}  // namespace
