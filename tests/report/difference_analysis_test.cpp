// What --json, --html and standard error say of each difference's samples:
// the channels and levels of a corrupted stretch and its kind, the frames
// that one file alone holds, and what file 2 is when no agreement is found.
// Small pairs with every sample known, each held to its exact members.

#include "report/difference_analysis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "tests/report/html_sections.h"
#include "tests/report/json_schema.h"
#include "tests/report/report_fixtures.h"
#include "tests/support/host.h"
#include "tests/support/process.h"

namespace {

using namespace wavtwin;
using nlohmann::json;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Samples frame by frame: integers in steps of `bits` (8-bit ones signed
// here, stored unsigned), floats as they are.
struct Samples {
  // The defaults describe 16-bit stereo PCM, which burst() and silence() rely on when they fill in
  // values alone.
  std::uint16_t channels = 2;
  std::uint16_t bits = 16;
  std::uint16_t format_tag = 1;
  std::vector<double> v;

  std::size_t frames() const { return v.size() / channels; }
  // Frames and channels count from 0 here, whereas the reports number channels from 1: at(1000, 1)
  // is v[2001] in stereo and is reported as channel 2. Neither index is checked.
  double& at(std::size_t frame, int c) { return v[frame * channels + static_cast<std::size_t>(c)]; }
  // Copies the frames from `from` up to but not including `to`, and keeps the format, so that
  // parts of one stream can be joined again. Both bounds must lie within frames().
  Samples part(std::size_t from, std::size_t to) const {
    Samples s = *this;
    s.v.assign(v.begin() + static_cast<std::ptrdiff_t>(from * channels),
               v.begin() + static_cast<std::ptrdiff_t>(to * channels));
    return s;
  }
};

// A stream of values in [-amplitude, amplitude] that repeats no window of
// agreement, its first sample never 0 (no leading silence to skip).
Samples base(std::uint16_t channels, std::uint16_t bits, std::size_t frames, double amplitude,
             std::uint64_t seed = 1) {
  Samples s{channels, bits, 1, {}};
  std::uint64_t x = seed;
  // The arithmetic wraps modulo 2^64, so a seed gives the same stream on every run and the
  // expected figures can be fixed numbers. The value is taken from the upper bits, because the low
  // bits of such a generator repeat after short periods.
  for (std::size_t i = 0; i < frames * channels; ++i) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    // For an amplitude of 8000 the span is 16001: the remainder runs from 0 to 16000, and
    // subtracting 8000 gives -8000 to 8000, both ends included.
    const auto span = static_cast<std::uint64_t>(2 * amplitude + 1);
    s.v.push_back(static_cast<double>((x >> 33) % span) - amplitude);
  }
  if (s.v[0] == 0) s.v[0] = 1;
  return s;
}

// Puts the parts end to end under the format of the first one. The list must not be empty, and the
// parts must agree in channels and sample size, since only their values are copied from there on.
Samples joined(std::initializer_list<Samples> parts) {
  Samples out = *parts.begin();
  out.v.clear();
  for (const Samples& p : parts) out.v.insert(out.v.end(), p.v.begin(), p.v.end());
  return out;
}

// `frames` frames of a ramp that no other stretch holds: channel 1 from
// 3000 up by 7, channel 2 from -2000 down by 11.
Samples burst(std::size_t frames) {
  // None of these values is 0, so a burst cannot pass for silence. The peaks lie in the last
  // frame, which makes them easy to work out: 50 frames end at 3000 + 7 * 49 = 3343 and -(2000 +
  // 11 * 49) = -2539.
  Samples s;
  for (std::size_t k = 0; k < frames; ++k) {
    s.v.push_back(3000.0 + 7.0 * static_cast<double>(k));
    s.v.push_back(-(2000.0 + 11.0 * static_cast<double>(k)));
  }
  return s;
}

Samples silence(std::size_t frames) {
  Samples s;
  s.v.assign(frames * 2, 0.0);
  return s;
}

// Lays the values out as the data of a WAV file. Integer samples go low byte first: -2 at 16 bits
// becomes FE FF. The values must fit the format, because higher bits are cut off.
Bytes bytes_of(const Samples& s) {
  Bytes out;
  for (double value : s.v) {
    if (s.format_tag == 3) {
      unsigned char raw[8];
      if (s.bits == 32) {
        // Values are kept as doubles, so a 32-bit float file takes them rounded to float here.
        const auto f = static_cast<float>(value);
        std::memcpy(raw, &f, 4);
      } else {
        std::memcpy(raw, &value, 8);
      }
      out.insert(out.end(), raw, raw + s.bits / 8);
      continue;
    }
    auto word = static_cast<std::int64_t>(value);
    // WAV stores 8-bit samples unsigned around 128, so -50 is written as 78 and 0 as 128.
    if (s.bits == 8) word += 128;
    for (int i = 0; i < s.bits / 8; ++i) out.push_back(static_cast<unsigned char>(word >> (8 * i)));
  }
  return out;
}

std::string write(const TempDir& dir, const std::string& name, const Samples& s) {
  return dir.write(name, WavFixture{.format_tag = s.format_tag,
                                    .channels = s.channels,
                                    .bits_per_sample = s.bits,
                                    .samples = bytes_of(s)});
}

// The JSON document of a run that must find differences, held to the schema.
json json_run(const TempDir& dir, const Samples& a, const Samples& b) {
  // The file names are fixed, so a second call with the same folder replaces the files of the
  // first. The Relations test reads them once more after the call.
  const ProcessResult run = run_cli({"--json", write(dir, "a.wav", a), write(dir, "b.wav", b)});
  // Plain EXPECT is used because the function returns a value, and the ASSERT macros work only in
  // functions that return nothing.
  EXPECT_EQ(run.exit_status, 1) << run.err;
  const json doc = json::parse(run.out);
  EXPECT_THAT(schema_violations(report_schema(), doc), IsEmpty());
  return doc;
}

// The members that the samples give, of the first difference.
json analysed(const json& doc) {
  // Picks nine members out of the difference so that a case can compare them as one object. Frame
  // positions and counts are left out; tests that need them read them from the document directly.
  json out = json::object();
  const json& d = doc["differences"][0];
  for (const char* member : {"outcome", "at_seconds", "agree_seconds", "channels_differing",
                             "peak_difference", "peak_dbfs", "kind", "only_in_one", "relation"}) {
    out[member] = d[member];
  }
  return out;
}

// A fault put into two copies of the same stream, and the members that analysed() must then
// return. `expected` has to spell out the null ones too, as the objects are compared whole.
struct StretchCase {
  std::string name;
  // Gets both files, because a dropout needs known sound in one and zeros in the other at the same
  // frames.
  std::function<void(Samples& a, Samples& b)> fault;
  std::uint16_t channels;
  json expected;
};

void PrintTo(const StretchCase& c, std::ostream* os) { *os << c.name; }

class Stretches : public testing::TestWithParam<StretchCase> {};

TEST_P(Stretches, NameTheChannelsTheirPeaksAndTheKind) {
  const StretchCase& c = GetParam();
  TempDir dir;
  // Amplitude 8000 leaves room for the largest fault added: 8000 + 23197 = 31197 still fits 16
  // bits.
  Samples a = base(c.channels, 16, 3000, 8000);
  Samples b = a;
  c.fault(a, b);
  EXPECT_EQ(analysed(json_run(dir, a, b)), c.expected);
}

// Frame 1000 at 44100 frames per second: 1000 / 44100 = 0.022676 seconds, rounded to six decimals.
const json at_1000 = {{"file1", 0.022676}, {"file2", 0.022676}};

// Levels are relative to 32768, so the click of 23197 gives 20 * log10(23197 / 32768) = -3.0 dBFS.
// The peak lists have one entry per channel, null where that channel does not differ. Agreement
// resumes at the first frame after the fault, so the click at frame 1000 ends at 1001 / 44100 =
// 0.022698 seconds.
INSTANTIATE_TEST_SUITE_P(
    ReportAnalysis, Stretches,
    testing::Values(StretchCase{"OneChannelOfTwo",
                                [](Samples&, Samples& b) {
                                  // Seven frames change, 1000 to 1006, so the files agree again
                                  // from 1007 / 44100 = 0.022834 seconds. The peak is 20 *
                                  // log10(500 / 32768) = -36.33 dBFS.
                                  for (std::size_t f = 1000; f < 1007; ++f) b.at(f, 1) += 500;
                                },
                                2,
                                {{"outcome", "corrupted"},
                                 {"at_seconds", at_1000},
                                 {"agree_seconds", {{"file1", 0.022834}, {"file2", 0.022834}}},
                                 {"channels_differing", {2}},
                                 {"peak_difference", {nullptr, 500}},
                                 {"peak_dbfs", {nullptr, -36.33}},
                                 {"kind", "other"},
                                 {"only_in_one", nullptr},
                                 {"relation", nullptr}}},
                    StretchCase{
                        "OneBitOfOneChannelOfSix",
                        [](Samples&, Samples& b) {
                          // Index 4 is reported as channel 5. A single step is the smallest change
                          // 16 bits can hold, 20 * log10(1 / 32768) = -90.31 dBFS, and it must
                          // still be found and attributed among six channels.
                          for (std::size_t f = 1000; f < 1003; ++f) b.at(f, 4) += 1;
                        },
                        6,
                        {{"outcome", "corrupted"},
                         {"at_seconds", at_1000},
                         {"agree_seconds", {{"file1", 0.022744}, {"file2", 0.022744}}},
                         {"channels_differing", {5}},
                         {"peak_difference", {nullptr, nullptr, nullptr, nullptr, 1, nullptr}},
                         {"peak_dbfs", {nullptr, nullptr, nullptr, nullptr, -90.31, nullptr}},
                         {"kind", "other"},
                         {"only_in_one", nullptr},
                         {"relation", nullptr}}},
                    StretchCase{"AClickAtMinusThreeDbfs",
                                [](Samples&, Samples& b) { b.at(1000, 0) += 23197; },
                                2,
                                {{"outcome", "corrupted"},
                                 {"at_seconds", at_1000},
                                 {"agree_seconds", {{"file1", 0.022698}, {"file2", 0.022698}}},
                                 {"channels_differing", {1}},
                                 {"peak_difference", {23197, nullptr}},
                                 {"peak_dbfs", {-3.0, nullptr}},
                                 {"kind", "other"},
                                 {"only_in_one", nullptr},
                                 {"relation", nullptr}}},
                    StretchCase{"ADropoutToSilenceInFile2",
                                [](Samples& a, Samples& b) {
                                  // A hundred values from v[2000] on are stereo frames 1000 to
                                  // 1049. With zeros on the other side, the peak differences are
                                  // the peaks of the ramp itself: 3343 and 2539, or -19.83 and
                                  // -22.22 dBFS.
                                  const Samples ramp = burst(50);
                                  for (std::size_t k = 0; k < 100; ++k) a.v[2000 + k] = ramp.v[k];
                                  for (std::size_t k = 0; k < 100; ++k) b.v[2000 + k] = 0;
                                },
                                2,
                                {{"outcome", "corrupted"},
                                 {"at_seconds", at_1000},
                                 {"agree_seconds", {{"file1", 0.02381}, {"file2", 0.02381}}},
                                 {"channels_differing", {1, 2}},
                                 {"peak_difference", {3343, 2539}},
                                 {"peak_dbfs", {-19.83, -22.22}},
                                 {"kind", "zeroed_in_file2"},
                                 {"only_in_one", nullptr},
                                 {"relation", nullptr}}},
                    StretchCase{"ADropoutToSilenceInFile1",
                                [](Samples& a, Samples& b) {
                                  // The same fault with the files exchanged: figures stay as they
                                  // are, and only the kind must name the other file.
                                  const Samples ramp = burst(50);
                                  for (std::size_t k = 0; k < 100; ++k) b.v[2000 + k] = ramp.v[k];
                                  for (std::size_t k = 0; k < 100; ++k) a.v[2000 + k] = 0;
                                },
                                2,
                                {{"outcome", "corrupted"},
                                 {"at_seconds", at_1000},
                                 {"agree_seconds", {{"file1", 0.02381}, {"file2", 0.02381}}},
                                 {"channels_differing", {1, 2}},
                                 {"peak_difference", {3343, 2539}},
                                 {"peak_dbfs", {-19.83, -22.22}},
                                 {"kind", "zeroed_in_file1"},
                                 {"only_in_one", nullptr},
                                 {"relation", nullptr}}}),
    [](const auto& case_info) { return case_info.param.name; });

// Two files made from one stream, where one of them holds frames that the other lacks.
struct DropCase {
  std::string name;
  std::function<Samples(const Samples&)> file1;
  std::function<Samples(const Samples&)> file2;
  json expected;
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class Drops : public testing::TestWithParam<DropCase> {};

TEST_P(Drops, SayWhatTheFramesOnlyOneFileHoldsAre) {
  const DropCase& c = GetParam();
  TempDir dir;
  // Both functions get this same stream, so the files differ only by what the case inserts.
  const Samples s = base(2, 16, 3000, 8000);
  EXPECT_EQ(analysed(json_run(dir, c.file1(s), c.file2(s))), c.expected);
}

// Stands in for the file that the case leaves untouched.
Samples as_is(const Samples& s) { return s; }

// Fills in what the drop cases share. Where frames are missing and none are corrupted,
// channels_differing is an empty list rather than null, while the peaks are a list of nulls and
// the kind is null.
json drop_expected(const char* outcome, json agree, json only_in_one) {
  return {{"outcome", outcome},
          {"at_seconds", at_1000},
          {"agree_seconds", std::move(agree)},
          {"channels_differing", json::array()},
          {"peak_difference", {nullptr, nullptr}},
          {"peak_dbfs", {nullptr, nullptr}},
          {"kind", nullptr},
          {"only_in_one", std::move(only_in_one)},
          {"relation", nullptr}};
}

INSTANTIATE_TEST_SUITE_P(
    ReportAnalysis, Drops,
    testing::Values(
        DropCase{"ADropOfSilence",
                 [](const Samples& s) {
                   // File 1 reaches the common sound again at frame 1300 and file 2 at 1000, hence
                   // 1300 / 44100 = 0.029478 against 0.022676 seconds. Zeros have no level in
                   // decibels, so their peaks are null.
                   return joined({s.part(0, 1000), silence(300), s.part(1000, 3000)});
                 },
                 as_is,
                 drop_expected("file2_dropped", {{"file1", 0.029478}, {"file2", 0.022676}},
                               {{"kind", "silence"}, {"peak_dbfs", {nullptr, nullptr}}})},
        DropCase{"ADropOfSound",
                 [](const Samples& s) {
                   // The last burst frame holds the peaks: 3000 + 7 * 299 = 5093 gives -16.17 dBFS
                   // and 2000 + 11 * 299 = 5289 gives -15.84.
                   return joined({s.part(0, 1000), burst(300), s.part(1000, 3000)});
                 },
                 as_is,
                 drop_expected("file2_dropped", {{"file1", 0.029478}, {"file2", 0.022676}},
                               {{"kind", "other"}, {"peak_dbfs", {-16.17, -15.84}}})},
        DropCase{"ARepeatedBuffer",
                 [](const Samples& s) {
                   // The burst fills frames 900 to 999, so the files still agree up to frame 1000,
                   // where file 2 begins its second copy.
                   return joined({s.part(0, 900), burst(100), s.part(900, 3000)});
                 },
                 [](const Samples& s) {
                   // The extra copy takes frames 1000 to 1099, and the sound goes on at 1100 /
                   // 44100 = 0.024943 seconds. It equals the 100 frames just before it, which
                   // makes it a repeat and not merely other sound.
                   return joined({s.part(0, 900), burst(100), burst(100), s.part(900, 3000)});
                 },
                 drop_expected("file1_dropped", {{"file1", 0.022676}, {"file2", 0.024943}},
                               {{"kind", "repeat"}, {"peak_dbfs", {-18.96, -20.51}}})},
        DropCase{"ZerosThatOnlyFile2Holds", as_is,
                 [](const Samples& s) {
                   // The silence is now in file 2, so it is file 1 that counts as having dropped
                   // frames.
                   return joined({s.part(0, 1000), silence(100), s.part(1000, 3000)});
                 },
                 drop_expected("file1_dropped", {{"file1", 0.022676}, {"file2", 0.024943}},
                               {{"kind", "silence"}, {"peak_dbfs", {nullptr, nullptr}}})}),
    [](const auto& case_info) { return case_info.param.name; });

// Half of a sample, rounded half away from zero as a converter would.
double halved(double v) { return v < 0 ? -std::floor((-v + 1) / 2) : std::floor((v + 1) / 2); }

// A way of turning file 1 into file 2, applied frame by frame from the mismatch to the end, and
// the relation the report must name for it.
struct RelationCase {
  std::string name;
  std::uint16_t bits;
  // Called once for each changed frame, while b still holds file 1's values in that frame.
  // Unrelated leaves it null.
  std::function<void(Samples& b, std::size_t frame)> change;  // one frame of file 2
  json relation;
};

void PrintTo(const RelationCase& c, std::ostream* os) { *os << c.name; }

// Each parameter pairs a case with the frame at which the change begins.
class Relations : public testing::TestWithParam<std::tuple<RelationCase, std::size_t>> {};

TEST_P(Relations, SayWhatFile2IsFromTheMismatchOn) {
  const auto& [c, from] = GetParam();
  TempDir dir;
  // The 24-bit stream runs up to 2097152, a quarter of full scale, so that cutting it to 16 bits
  // still leaves many distinct values.
  Samples a = base(2, c.bits, 3000, c.bits == 24 ? 2097152 : 8000);
  Samples b = a;
  const Samples other = base(2, c.bits, 3000, 8000, 99);
  for (std::size_t f = from; f < a.frames(); ++f) {
    // The name selects this branch because `change` sees only file 2 and cannot reach the other
    // stream. Its function is null, and calling it would throw, so renaming the case means
    // changing the comparison here as well.
    if (c.name == "Unrelated") {
      b.at(f, 0) = other.v[2 * f];
      b.at(f, 1) = other.v[2 * f + 1];
    } else {
      c.change(b, f);
    }
  }
  const json doc = json_run(dir, a, b);
  const json& d = doc["differences"][0];
  EXPECT_EQ(d["outcome"], "not_found");
  // Positions are frames counted from 0, the same in both files because nothing was inserted. The
  // parentheses keep the preprocessor from splitting the braces at their commas.
  EXPECT_EQ(d["at"], (json{{"file1", from}, {"file2", from}}));
  EXPECT_EQ(d["relation"], c.relation);
  EXPECT_EQ(d["agree_seconds"], nullptr);
  // Works out the channels from the samples themselves, since not every change reaches both:
  // Channel1OnBothChannels alters channel 2 alone. The comparison is exact because these samples
  // are whole numbers.
  json differing = json::array();
  for (int ch = 0; ch < 2; ++ch) {
    for (std::size_t f = from; f < a.frames(); ++f) {
      if (a.at(f, ch) == b.at(f, ch)) continue;
      differing.push_back(ch + 1);
      // One differing frame is enough to list the channel, and going on would list it again.
      break;
    }
  }
  EXPECT_EQ(d["channels_differing"], differing);
  // Standard error tells a relation, and nothing of an unrelated file 2.
  const ProcessResult plain =
      run_cli({(dir.path() / "a.wav").string(), (dir.path() / "b.wav").string()});
  // Runs on the two files that json_run left in the folder. The check works both ways: a found
  // relation must give some text, and an unrelated file must give none.
  EXPECT_EQ(plain.err.empty(), c.relation["kinds"] == json{"unrelated"}) << plain.err;
}

// Runs every relation from frame 0 and from frame 1000, so a change must be recognised both with
// no common start and after a thousand equal frames.
INSTANTIATE_TEST_SUITE_P(ReportAnalysis, Relations,
                         testing::
                             Combine(testing::Values(
                                         RelationCase{"PolarityInverted",
                                                      16,
                                                      [](Samples& b, std::size_t f) {
                                                        // The stream stays within 8000 either way, so every
                                                        // negated value fits 16 bits.
                                                        b.at(f, 0) = -b.at(f, 0);
                                                        b.at(f, 1) = -b.at(f, 1);
                                                      },
                                                      {{"kinds", {"polarity_inverted"}}}},
                                         RelationCase{"GainMinus6Db",
                                                      16,
                                                      [](Samples& b, std::size_t f) {
                                                        // Half the amplitude is 20 * log10(0.5) = -6.02 dB.
                                                        // Odd values end half a step off, as 7 becomes 4 and
                                                        // not 3.5, so the gain must be found in spite of
                                                        // rounding.
                                                        b.at(f, 0) = halved(b.at(f, 0));
                                                        b.at(f, 1) = halved(b.at(f, 1));
                                                      },
                                                      {{"kinds", {"gain"}}, {"db", -6.02}}},
                                         RelationCase{
                                             "ChannelsSwapped",
                                             16,
                                             [](Samples& b, std::size_t f) {
                                               // The map gives, for each channel of file 2, the
                                               // channel of file 1 it came from, counted from 1.
                                               std::swap(b.at(f, 0), b.at(f, 1));
                                             },
                                             {{"kinds", {"channels_swapped"}}, {"map", {2, 1}}}},
                                         RelationCase{
                                             "SwappedAndInverted",
                                             16,
                                             [](Samples& b, std::size_t f) {
                                               // With both channels negated, swapping before or
                                               // after makes no difference. The report must name
                                               // both changes at once.
                                               std::swap(b.at(f, 0), b.at(f, 1));
                                               b.at(f, 0) = -b.at(f, 0);
                                               b.at(f, 1) = -b.at(f, 1);
                                             },
                                             {{"kinds", {"channels_swapped", "polarity_inverted"}},
                                              {"map", {2, 1}}}},
                                         RelationCase{"From24To16Bits",
                                                      24,
                                                      [](Samples& b, std::size_t f) {
                                                        // Leaves multiples of 256, so the low 8 of the 24
                                                        // bits are zero and 16 remain: 1000 becomes 256 *
                                                        // round(3.906) = 1024. Plain rounding adds no noise,
                                                        // so dithered is false.
                                                        for (int c = 0; c < 2; ++c)
                                                          b.at(f, c) =
                                                              256 * std::round(b.at(f, c) / 256);
                                                      },
                                                      {{"kinds", {"requantized"}},
                                                       {"bits", 16},
                                                       {"dithered", false}}},
                                         RelationCase{"DcOffset",
                                                      16,
                                                      [](Samples& b, std::size_t f) {
                                                        // The value is given as a part of full scale: 328 /
                                                        // 32768 = 0.01000977. The largest sample becomes
                                                        // 8328, so nothing is clipped.
                                                        b.at(f, 0) += 328;
                                                        b.at(f, 1) += 328;
                                                      },
                                                      {{"kinds", {"dc_offset"}},
                                                       {"value", 0.01000977}}},
                                         // An offset of whole steps holds exactly, so one step is
                                         // already told from no change; a step either way at
                                         // random is the rounding of no change at all.
                                         RelationCase{"DcOffsetOfOneStep",
                                                      16,
                                                      [](Samples& b, std::size_t f) {
                                                        // One step is 1 / 32768 = 3.051758e-05 of full
                                                        // scale.
                                                        b.at(f, 0) += 1;
                                                        b.at(f, 1) += 1;
                                                      },
                                                      {{"kinds", {"dc_offset"}},
                                                       {"value", 3.051758e-05}}},
                                         RelationCase{
                                             "DcOffsetOfTwoStepsDown",
                                             16,
                                             [](Samples& b, std::size_t f) {
                                               // A shift downwards keeps its sign in the report: -2
                                               // / 32768 = -6.103516e-05.
                                               b.at(f, 0) -= 2;
                                               b.at(f, 1) -= 2;
                                             },
                                             {{"kinds", {"dc_offset"}}, {"value", -6.103516e-05}}},
                                         RelationCase{"WithinAStepEitherWay",
                                                      16,
                                                      [](Samples& b, std::size_t f) {
                                                        // Each sample moves by exactly one step, so the
                                                        // files do differ from the first changed frame, but
                                                        // the direction varies. Frame 1001 gets -1 and +1,
                                                        // frame 1002 gets +1 and +1, and no single offset
                                                        // fits them.
                                                        b.at(f, 0) += f % 3 == 0 ? 1 : -1;
                                                        b.at(f, 1) += f % 5 == 0 ? -1 : 1;
                                                      },
                                                      {{"kinds", {"unrelated"}}}},
                                         // Two steps are beyond the rounding a sign alone allows.
                                         RelationCase{
                                             "InvertedWithEverySeventhSampleTwoStepsOff",
                                             16,
                                             [](Samples& b, std::size_t f) {
                                               for (int c = 0; c < 2; ++c) {
                                                 b.at(f, c) = -b.at(f, c);
                                                 // 2 * f + c is the sample's index in the stream.
                                                 // From frame 1000 on, the first one hit is sample
                                                 // 2002 = 7 * 286, which is channel 1 of frame 1001.
                                                 if ((2 * f + static_cast<std::size_t>(c)) % 7 ==
                                                     0) {
                                                   b.at(f, c) += 2;
                                                 }
                                               }
                                             },
                                             {{"kinds", {"unrelated"}}}},
                                         // A channel of file 1 is not taken twice.
                                         RelationCase{"Channel1OnBothChannels",
                                                      16,
                                                      [](Samples& b, std::size_t f) {
                                                        // File 2 now has channel 1 of file 1 twice and
                                                        // channel 2 nowhere. Channel 1 itself does not
                                                        // differ, so the channels listed are just the
                                                        // second.
                                                        b.at(f, 1) = b.at(f, 0);
                                                      },
                                                      {{"kinds", {"unrelated"}}}},
                                         RelationCase{
                                             "Unrelated", 16, nullptr, {{"kinds", {"unrelated"}}}}),
                                     testing::Values(std::size_t{0}, std::size_t{1000})),
                         [](const auto& case_info) {
                           // Adding the frame gives each pair of the product its own name, such as
                           // DcOffsetFrom1000.
                           return std::get<0>(case_info.param).name + "From" +
                                  std::to_string(std::get<1>(case_info.param));
                         });

// A sample format, and a click worth half of its full scale in the units that the format stores.
struct FormatCase {
  std::string name;
  std::uint16_t bits;
  std::uint16_t format_tag;
  double amplitude;   // of the stream, in steps of the format
  double half_scale;  // the click added
  // In the units of the file: steps for integers and the plain value for floats.
  json peak_difference;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class Formats : public testing::TestWithParam<FormatCase> {};

// A click of half of full scale is -6.02 dBFS in every format, and an
// inverted copy is one.
TEST_P(Formats, LevelsAndRelationsInEveryDecodedFormat) {
  const FormatCase& c = GetParam();
  TempDir dir;
  Samples a = base(2, c.bits, 3000, c.amplitude);
  a.format_tag = c.format_tag;
  if (c.format_tag == 3) {
    // Brings the whole numbers to about a quarter of full scale. Dividing by a power of two is
    // exact, and values this small fit a 32-bit float without rounding.
    for (double& v : a.v) v /= 32768;
  }
  Samples clicked = a;
  // The amplitudes leave headroom for this in every format: at 8 bits the sum is at most 50 + 64 =
  // 114, below the limit of 127.
  clicked.at(1000, 0) += c.half_scale;
  const json d = json_run(dir, a, clicked)["differences"][0];
  EXPECT_EQ(d["peak_difference"], (json{c.peak_difference, nullptr}));
  EXPECT_EQ(d["peak_dbfs"], (json{-6.02, nullptr}));

  Samples inverted = a;
  // Sample 2000 is the first of frame 1000 in stereo. The files of the first run are overwritten,
  // which is fine because its difference has already been read.
  for (std::size_t i = 2000; i < a.v.size(); ++i) inverted.v[i] = -inverted.v[i];
  const json r = json_run(dir, a, inverted)["differences"][0];
  EXPECT_EQ(r["relation"], (json{{"kinds", {"polarity_inverted"}}}));
}

// The click is half of full scale each time: 64 of 128, 16384 of 32768, 4194304 of 8388608,
// 1073741824 of 2147483648, and 0.5 of 1. Tag 1 is integer PCM and tag 3 is float, which is why 32
// bits appear twice.
INSTANTIATE_TEST_SUITE_P(ReportAnalysis, Formats,
                         testing::Values(FormatCase{"Unsigned8", 8, 1, 50, 64, 64},
                                         FormatCase{"Signed16", 16, 1, 8000, 16384, 16384},
                                         FormatCase{"Signed24", 24, 1, 2097152, 4194304, 4194304},
                                         FormatCase{"Signed32", 32, 1, 536870912, 1073741824,
                                                    1073741824},
                                         FormatCase{"Float32", 32, 3, 8000, 0.5, 0.5},
                                         FormatCase{"Float64", 64, 3, 8000, 0.5, 0.5}),
                         [](const auto& case_info) { return case_info.param.name; });

TEST(ReportAnalysis, AFormatTheReportCannotDecodeGetsNoLevelsAndNoRelation) {
  TempDir dir;
  // Tag 6 is A-law at one byte per sample. A stereo frame is two bytes, so byte 2000 begins frame
  // 1000.
  const Bytes alaw = noise(3000, 2);
  const WavFixture wav{.format_tag = 6, .channels = 2, .bits_per_sample = 8, .samples = alaw};
  WavFixture garbled = wav;
  garbled.samples = corrupt(alaw, 2000, 2006);
  WavFixture other = wav;
  other.samples = cat({slice(alaw, 0, 2000), noise(2000, 2, 7)});
  // The first file goes wrong for a short stretch, while the other holds different data from frame
  // 1000 to its end. Neither may yield levels or a relation.
  for (const WavFixture* b : {&garbled, &other}) {
    const ProcessResult run = run_cli({"--json", dir.write("a.wav", wav), dir.write("b.wav", *b)});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, "");
    const json doc = json::parse(run.out);
    EXPECT_THAT(schema_violations(report_schema(), doc), IsEmpty());
    const json& d = doc["differences"][0];
    // The position needs no decoding, so it is reported even here.
    EXPECT_EQ(d["at_seconds"], at_1000);
    // These members must be present and null, which says "not known", unlike an empty list, which
    // would say that no channel differs.
    for (const char* member : {"channels_differing", "peak_difference", "peak_dbfs", "kind",
                               "only_in_one", "relation"}) {
      EXPECT_EQ(d[member], nullptr) << member;
    }
  }
}

// The plain mode's log stays as it was; standard error says what file 2
// is, in the words of the HTML report, and nothing for an unrelated file.
TEST(ReportAnalysis, StandardErrorAndTheHtmlReportSayTheRelation) {
  TempDir dir;
  const Samples a = base(2, 16, 3000, 8000);
  Samples inverted = a;
  for (std::size_t i = 2000; i < a.v.size(); ++i) inverted.v[i] = -inverted.v[i];
  // Another seed gives a stream of the same size and loudness that has nothing to do with file 1.
  const Samples other = base(2, 16, 3000, 8000, 5);
  const std::string file1 = write(dir, "a.wav", a);
  const std::string file2 = write(dir, "inverted.wav", inverted);
  // Frame 1000 lies at 22.676 milliseconds. The clock text cuts this to .022 instead of rounding
  // it to .023.
  const std::string sentence = "From 0:00:00.022 on, file 2 is file 1 with its polarity inverted.";

  const ProcessResult plain = run_cli({file1, file2});
  EXPECT_EQ(plain.exit_status, 1);
  // Compared whole, so no other line may appear on standard error.
  EXPECT_EQ(plain.err, "wavtwin-cli: " + sentence + "\n");
  EXPECT_THAT(plain.out, HasSubstr("一致パターンを発見できませんでした"));
  EXPECT_THAT(plain.out, testing::Not(HasSubstr("polarity")));

  const std::string html = (dir.path() / "r.html").string();
  const ProcessResult reported = run_cli({"--html", html, file1, file2});
  // Asking for the HTML report must change neither the log nor standard error.
  EXPECT_EQ(reported.out, plain.out);
  EXPECT_EQ(reported.err, plain.err);
  const std::string first = section(read_file(html), 1);
  EXPECT_THAT(first, HasSubstr("file 1 frame 1000 at 0:00:00.022, file 2 frame 1000 at "
                               "0:00:00.022"));
  EXPECT_THAT(first, HasSubstr("<p class=\"relation\">" + sentence + "</p>"));

  const ProcessResult unrelated = run_cli({file1, write(dir, "other.wav", other)});
  EXPECT_EQ(unrelated.exit_status, 1);
  EXPECT_EQ(unrelated.err, "");
}

TEST(ReportAnalysis, HtmlCaptionsNameChannelsPeaksAndKinds) {
  TempDir dir;
  const Samples a = base(2, 16, 3000, 8000);
  Samples b = a;
  // The first of three separate faults: channel 2 is off by 500 in frames 1000 to 1006, giving the
  // same -36.33 dBFS as in the JSON cases.
  for (std::size_t f = 1000; f < 1007; ++f) b.at(f, 1) += 500;
  // Values 4000 to 4099 are frames 2000 to 2049, silenced in file 2 only. No level is checked for
  // them, as it would depend on the stream's values there.
  for (std::size_t k = 0; k < 100; ++k) b.v[4000 + k] = 0;
  // The faults above must already be in b, since the joined copy takes them along. The silence
  // goes in after frame 2500, behind both, so it becomes the third section.
  const Samples c = joined({b.part(0, 2500), silence(300), b.part(2500, 3000)});
  const std::string html = (dir.path() / "r.html").string();
  const ProcessResult run =
      run_cli({"--html", html, write(dir, "a.wav", a), write(dir, "c.wav", c)});
  EXPECT_EQ(run.exit_status, 1);
  const std::string page = read_file(html);
  EXPECT_THAT(section(page, 1),
              HasSubstr("<p class=\"caption\">channel 2 differs, peak difference -36.33 dBFS "
                        "(channel 2); not a dropout to silence</p>"));
  EXPECT_THAT(section(page, 2), HasSubstr("channels 1 and 2 differ"));
  EXPECT_THAT(section(page, 2), HasSubstr("; zeroed in file 2</p>"));
  EXPECT_THAT(section(page, 3), HasSubstr("<p class=\"caption\">only in file 2: silence</p>"));
}

// Floats that are no number, or infinite: a kind of their own, no level for
// a NaN, and an infinite peak above every finite one.
struct NotFiniteCase {
  std::string name;
  std::vector<std::pair<double, double>> channel1;  // file 1 and file 2 from frame 1000 on
  // JSON has no number for infinity, so an infinite peak appears as the string "Infinity". A
  // channel whose differences are all NaN gets null.
  json peak_difference;
  json peak_dbfs;
  json kind;
};

void PrintTo(const NotFiniteCase& c, std::ostream* os) { *os << c.name; }

class NotFinite : public testing::TestWithParam<NotFiniteCase> {};

// A stereo float stream of 32 or 64 bits, scaled to at most 8000 / 32768, about 0.244.
Samples float_base(std::uint16_t bits, std::size_t frames) {
  Samples s = base(2, bits, frames, 8000);
  s.format_tag = 3;
  for (double& v : s.v) v /= 32768;
  return s;
}

TEST_P(NotFinite, IsAKindOfItsOwnAndNeverSmallerThanAFiniteDifference) {
  const NotFiniteCase& c = GetParam();
  TempDir dir;
  Samples a = float_base(32, 3000);
  Samples b = a;
  // Both files are overwritten, so a row fixes the two values that meet in its frame. Channel 2
  // stays equal throughout.
  for (std::size_t k = 0; k < c.channel1.size(); ++k) {
    a.at(1000 + k, 0) = c.channel1[k].first;
    b.at(1000 + k, 0) = c.channel1[k].second;
  }
  const json d = json_run(dir, a, b)["differences"][0];
  EXPECT_EQ(d["outcome"], "corrupted");
  // Each row must count as one corrupted frame, so the two values of a pair have to differ as
  // stored. Zero and minus zero do: they are equal as numbers but not as bytes.
  EXPECT_EQ(d["corrupted"], c.channel1.size());
  EXPECT_EQ(d["channels_differing"], json{1});
  EXPECT_EQ(d["peak_difference"], c.peak_difference);
  EXPECT_EQ(d["peak_dbfs"], c.peak_dbfs);
  EXPECT_EQ(d["kind"], c.kind);
}

const double nan = std::nan("");
const double inf = HUGE_VAL;

// Infinity must win over any finite peak: the step from -1.0 to 1.0 is a difference of 2, yet the
// peak stays infinite. A NaN is passed over instead, so beside the step from 0.25 to 0.75 the peak
// is 0.5, or -6.02 dBFS. In the last case the samples differ in sign alone, which gives a peak of
// 0 and no level, because zero has no logarithm.
INSTANTIATE_TEST_SUITE_P(
    ReportAnalysis, NotFinite,
    testing::Values(NotFiniteCase{"NanAgainstASample",
                                  {{0.25, nan}, {0.25, nan}, {0.5, nan}},
                                  {nullptr, nullptr},
                                  {nullptr, nullptr},
                                  "nan_or_infinity"},
                    NotFiniteCase{"InfinityAgainstASample",
                                  {{0.25, inf}},
                                  {"Infinity", nullptr},
                                  {"Infinity", nullptr},
                                  "nan_or_infinity"},
                    NotFiniteCase{"PlusAgainstMinusInfinity",
                                  {{inf, -inf}, {-inf, inf}},
                                  {"Infinity", nullptr},
                                  {"Infinity", nullptr},
                                  "nan_or_infinity"},
                    NotFiniteCase{"InfinityBesideAFullScaleDifference",
                                  {{-1.0, 1.0}, {0.25, -inf}, {1.0, -1.0}},
                                  {"Infinity", nullptr},
                                  {"Infinity", nullptr},
                                  "nan_or_infinity"},
                    NotFiniteCase{"NanBesideAFiniteDifference",
                                  {{0.25, nan}, {0.25, 0.75}},
                                  {0.5, nullptr},
                                  {-6.02, nullptr},
                                  "nan_or_infinity"},
                    // Silence in file 1 is no dropout when file 2 holds no number there.
                    NotFiniteCase{"NanAgainstZeros",
                                  {{0.0, nan}, {0.0, nan}, {0.0, nan}},
                                  {nullptr, nullptr},
                                  {nullptr, nullptr},
                                  "nan_or_infinity"},
                    NotFiniteCase{"InfinityAgainstZeros",
                                  {{inf, 0.0}, {inf, 0.0}},
                                  {"Infinity", nullptr},
                                  {"Infinity", nullptr},
                                  "nan_or_infinity"},
                    // Zeros in both files are no dropout in either.
                    NotFiniteCase{"PlusZeroAgainstMinusZero",
                                  std::vector<std::pair<double, double>>(10, {0.0, -0.0}),
                                  {0.0, nullptr},
                                  {nullptr, nullptr},
                                  "other"}),
    [](const auto& case_info) { return case_info.param.name; });

TEST(ReportAnalysis, HtmlCaptionsSayAnInfinityAndANan) {
  TempDir dir;
  Samples a = float_base(32, 3000);
  Samples b = a;
  // The two values sit a thousand frames apart and in different channels, so each becomes a
  // difference with its own section.
  b.at(1000, 0) = inf;
  b.at(2000, 1) = nan;
  const std::string html = (dir.path() / "r.html").string();
  const ProcessResult run =
      run_cli({"--html", html, write(dir, "a.wav", a), write(dir, "b.wav", b)});
  EXPECT_EQ(run.exit_status, 1) << run.err;
  const std::string page = read_file(html);
  EXPECT_THAT(section(page, 1),
              HasSubstr("<p class=\"caption\">channel 1 differs, peak difference infinite "
                        "(channel 1); a NaN or an infinity</p>"));
  // With nothing but a NaN in the stretch there is no peak to state, and the caption leaves that
  // part out.
  EXPECT_THAT(section(page, 2),
              HasSubstr("<p class=\"caption\">channel 2 differs; a NaN or an infinity</p>"));
}

// A factor other than a power of two leaves each float rounded to its own
// step; the fit is held to that step, however small the sample.
struct FloatGainCase {
  std::string name;
  std::uint16_t bits;
  std::size_t frames;
  // A negative factor also inverts the polarity; the gain then comes from its magnitude.
  double factor;
  int off_by_ulps;  // every fifth sample of file 2 moved by this many of its steps
  json relation;
};

void PrintTo(const FloatGainCase& c, std::ostream* os) { *os << c.name; }

class FloatGains : public testing::TestWithParam<FloatGainCase> {};

TEST_P(FloatGains, AreFoundToTheStepOfEachSample) {
  const FloatGainCase& c = GetParam();
  TempDir dir;
  // Values that use every bit of the float, one of them near zero.
  Samples a = float_base(c.bits, c.frames);
  // Sine values replace the scaled whole numbers, whose mantissas end in zeros and could be
  // multiplied without rounding.
  for (std::size_t i = 0; i < a.v.size(); ++i)
    a.v[i] = 0.8 * std::sin(1 + 0.9 * static_cast<double>(i));
  // A small sample has a much finer step than one near 0.8, so a tolerance fitted to the loud
  // samples would be far too wide for it.
  a.at(5, 1) = -0.0021;
  Samples b = a;
  for (std::size_t i = 0; i < a.v.size(); ++i) {
    if (c.bits == 32) {
      // File 1 is rounded to float first, so that the factor is applied to the value the file will
      // really hold.
      a.v[i] = static_cast<float>(a.v[i]);
      auto scaled = static_cast<float>(c.factor * a.v[i]);
      // Moves upwards by one representable value each time, since every scaled sample lies below
      // 2. Only samples whose index divides by 5 move, and the rest still fit the gain exactly.
      for (int k = 0; k < c.off_by_ulps && i % 5 == 0; ++k) scaled = std::nextafter(scaled, 2.0f);
      b.v[i] = scaled;
    } else {
      b.v[i] = c.factor * a.v[i];
      for (int k = 0; k < c.off_by_ulps && i % 5 == 0; ++k) b.v[i] = std::nextafter(b.v[i], 2.0);
    }
  }
  const json d = json_run(dir, a, b)["differences"][0];
  EXPECT_EQ(d["outcome"], "not_found");
  EXPECT_EQ(d["relation"], c.relation);
}

INSTANTIATE_TEST_SUITE_P(
    ReportAnalysis, FloatGains,
    testing::Values(
        FloatGainCase{
            "Float32TimesNineTenths", 32, 16, 0.9, 0, {{"kinds", {"gain"}}, {"db", -0.92}}},
        FloatGainCase{
            "Float64TimesThreeQuarters", 64, 100, 0.75, 0, {{"kinds", {"gain"}}, {"db", -2.5}}},
        FloatGainCase{
            "Float64TimesOneAndAHalf", 64, 100, 1.5, 0, {{"kinds", {"gain"}}, {"db", 3.52}}},
        FloatGainCase{"Float32InvertedAtNineTenths",
                      32,
                      16,
                      -0.9,
                      0,
                      {{"kinds", {"polarity_inverted", "gain"}}, {"db", -0.92}}},
        FloatGainCase{"Float32EightStepsOffIsNoGain", 32, 16, 0.9, 8, {{"kinds", {"unrelated"}}}},
        FloatGainCase{
            "Float64EightStepsOffIsNoGain", 64, 100, 0.75, 8, {{"kinds", {"unrelated"}}}}),
    [](const auto& case_info) { return case_info.param.name; });

// What sox makes of 24 bits cut to 16 and back: with its default dither,
// and without (-D).
TEST(ReportAnalysis, ACopyReducedTo16BitsSaysWhetherItWasDithered) {
  if (host_is_windows()) GTEST_SKIP() << "needs the host's sox to take the files by their paths";
  // The shell exits with a status other than 0 when it finds no such command.
  if (run_process({"/bin/sh", "-c", "command -v sox"}).exit_status != 0) {
    GTEST_SKIP() << "sox is not installed (scripts/install-deps installs it)";
  }
  TempDir dir;
  // Quarter-scale sound with values in the low 8 bits, so that cutting to 16 bits has something to
  // lose.
  const std::string in24 = write(dir, "in24.wav", base(2, 24, 6000, 2097152));
  const struct {
    std::vector<std::string> reduce;
    json relation;
    std::string sentence;
  } cases[] = {
      {{"/usr/bin/env", "sox", in24, "-b", "16", (dir.path() / "out16.wav").string()},
       {{"kinds", {"requantized"}}, {"bits", 16}, {"dithered", true}},
       "From 0:00:00.000 on, file 2 is file 1 dithered to 16 bits."},
      {{"/usr/bin/env", "sox", "-D", in24, "-b", "16", (dir.path() / "out16.wav").string()},
       {{"kinds", {"requantized"}}, {"bits", 16}, {"dithered", false}},
       "From 0:00:00.000 on, file 2 is file 1 rounded to 16 bits."},
  };
  // Both rounds write the same two files, so each must be finished and checked before the next
  // begins.
  for (const auto& c : cases) {
    ASSERT_EQ(run_process(c.reduce).exit_status, 0) << c.reduce[1];
    // Back at 24 bits, the copy has the sample size of the original, and only its values tell that
    // it was reduced.
    const std::string back = (dir.path() / "back24.wav").string();
    ASSERT_EQ(
        run_process({"/usr/bin/env", "sox", (dir.path() / "out16.wav").string(), "-b", "24", back})
            .exit_status,
        0);
    const ProcessResult run = run_cli({"-a", "--json", in24, back});
    EXPECT_EQ(run.exit_status, 1) << run.err;
    const json doc = json::parse(run.out);
    EXPECT_THAT(schema_violations(report_schema(), doc), IsEmpty());
    EXPECT_EQ(doc["differences"][0]["relation"], c.relation);
    // The time in the sentence is zero because the copy already departs from the original at the
    // start.
    EXPECT_THAT(run.err, HasSubstr("wavtwin-cli: " + c.sentence + "\n"));
  }
}

// The frames that only one file holds, found after the corrupted frames
// before them, and a repeat shorter than a window of agreement.
TEST(ReportAnalysis, FramesOnlyOneFileHoldsAfterACorruptedStretchAndAShortRepeat) {
  TempDir dir;
  const Samples s = base(2, 16, 3000, 8000);
  Samples noisy = burst(3);
  // Negating makes every sample of the three frames differ, as in 3000 against -3000, so the
  // corrupted stretch is exactly three frames long.
  for (double& v : noisy.v) v = -v;
  // File 1 has three burst frames and then 40 silent ones, while file 2 has the negated burst and
  // goes straight on. The stretch is thus 3 frames and the drop 40. Each gets its own kind:
  // "other" for the corrupted frames and "silence" for the dropped ones.
  const json after_stretch =
      json_run(dir, joined({s.part(0, 1000), burst(3), silence(40), s.part(1000, 3000)}),
               joined({s.part(0, 1000), noisy, s.part(1000, 3000)}))["differences"][0];
  EXPECT_EQ(after_stretch["outcome"], "corrupted_file2_dropped");
  EXPECT_EQ(after_stretch["corrupted"], 3);
  EXPECT_EQ(after_stretch["dropped"], 40);
  EXPECT_EQ(after_stretch["kind"], "other");
  EXPECT_EQ(after_stretch["only_in_one"]["kind"], "silence");

  const json repeat =
      json_run(dir, s, joined({s.part(0, 1000), s.part(990, 1000), s.part(1000, 3000)}));
  // Frames 990 to 999 come twice in file 2, so ten frames are extra. That is fewer than the 16 of
  // a window, and they must still be recognised as a repeat.
  EXPECT_EQ(repeat["differences"][0]["outcome"], "file1_dropped");
  EXPECT_EQ(repeat["differences"][0]["dropped"], 10);
  EXPECT_EQ(repeat["differences"][0]["only_in_one"]["kind"], "repeat");
}

// Over plain inputs: what the end-to-end cases above do not reach.
struct Held {
  Bytes bytes1, bytes2;
  // Frame numbers count from the start of the file: `first` is the first frame held in the bytes
  // and `at` is where the files part. With 1800 and 2000, the 200 frames before the difference are
  // held. All zeros mean that the files are held from their start and differ there.
  std::int64_t first1 = 0, first2 = 0;
  std::int64_t at1 = 0, at2 = 0;

  DifferenceFrames frames() const { return {{{bytes1, first1}, {bytes2, first2}}, {at1, at2}}; }
};

TEST(ReportAnalysis, SixChannelsMovedScaledAndInvertedAtOnce) {
  Samples a = base(6, 16, 2000, 8000);
  Samples b = a;
  for (std::size_t f = 0; f < a.frames(); ++f) {
    // Channel c of file 2 is made from channel c + 1 of file 1, and the last from the first, each
    // halved and negated. The map therefore reads 2, 3, 4, 5, 6, 1.
    for (int c = 0; c < 6; ++c) b.at(f, c) = -halved(a.at(f, (c + 1) % 6));
  }
  const Held held{bytes_of(a), bytes_of(b)};
  const DifferenceAnalysis r = analyse_difference(
      held.frames(), {ResyncOutcome::not_found, 0, 0, 0, 0}, {PcmLayout::signed16, 6, 16});
  // Stops here if there is no relation, since the lines below look inside it.
  ASSERT_TRUE(r.relation);
  EXPECT_THAT(r.relation->map, ElementsAre(2, 3, 4, 5, 6, 1));
  EXPECT_TRUE(r.relation->polarity_inverted);
  EXPECT_EQ(r.relation->gain_db, -6.02);
  // The rounding left by halving must not be taken for a cut in bits or for an offset.
  EXPECT_FALSE(r.relation->bits);
  EXPECT_FALSE(r.relation->dc_offset);
}

TEST(ReportAnalysis, AGainThenFewerBitsIsBothAndAFewFramesAreNoEvidence) {
  Samples a = base(2, 24, 2000, 4000000);
  Samples b = a;
  // Halves and then rounds to multiples of 256: 1000 becomes 500, and 256 * round(1.953) = 512.
  // The gain has to be found through errors of up to 128 steps of the 24 bits.
  for (double& v : b.v) v = 256 * std::round(v / 2 / 256);
  Held held{bytes_of(a), bytes_of(b)};
  const ResyncFinding none{ResyncOutcome::not_found, 0, 0, 0, 0};
  const SampleFormat s24{PcmLayout::signed24, 2, 24};
  const DifferenceAnalysis r = analyse_difference(held.frames(), none, s24);
  ASSERT_TRUE(r.relation);
  EXPECT_EQ(r.relation->gain_db, -6.02);
  EXPECT_EQ(r.relation->bits, 16);
  EXPECT_FALSE(r.relation->unrelated);

  // Fifteen frames held from the mismatch on: levels, but no relation.
  held.at1 = held.at2 = 1985;
  const DifferenceAnalysis end = analyse_difference(held.frames(), none, s24);
  EXPECT_FALSE(end.relation);
  // Naming the channels that differ needs no minimum of frames, unlike the relation.
  EXPECT_THAT(end.channels_differing, ElementsAre(1, 2));

  // Sixteen, a window of agreement's worth: enough.
  held.at1 = held.at2 = 1984;
  // Only one frame more than before, and the result must be the same as over the full 2000.
  const DifferenceAnalysis sixteen = analyse_difference(held.frames(), none, s24);
  ASSERT_TRUE(sixteen.relation);
  EXPECT_EQ(sixteen.relation->gain_db, -6.02);
  EXPECT_EQ(sixteen.relation->bits, 16);
}

// A repeat longer than the frames held before it is checked over those.
TEST(ReportAnalysis, ALongRepeatIsCheckedOverTheFramesHeldBeforeIt) {
  const Samples s = base(2, 16, 3000, 8000);
  // File 2 holds frames 0 to 1999, then goes back to frame 1000 and runs to the end. Its frames
  // 2000 to 2999 thus repeat 1000 to 1999, and it is 4000 frames long.
  const Samples twice = joined({s.part(0, 2000), s.part(1000, 3000)});
  const ResyncFinding drop{ResyncOutcome::file1_dropped, 0, 4000, 0, 1000};
  const SampleFormat s16{PcmLayout::signed16, 2, 16};
  // As the run holds them: 200 frames before the difference at frame 2000.
  Held held{bytes_of(s.part(1800, 3000)), bytes_of(twice.part(1800, 4000)), 1800, 1800, 2000, 2000};
  const DifferenceAnalysis r = analyse_difference(held.frames(), drop, s16);
  ASSERT_TRUE(r.only_in_one);
  // Only frames 1800 to 1999 are held to compare with. They are the end of what was repeated, so
  // they must match the end of the repeat, frames 2800 to 2999.
  EXPECT_EQ(r.only_in_one->kind, OnlyInOneKind::repeat);

  Samples altered = twice;
  // Frame 2999 is compared with frame 1999, which is held. One step of difference there is enough
  // to make the frames no repeat.
  altered.at(2999, 0) += 1;  // the last frame of the repeat
  held.bytes2 = bytes_of(altered.part(1800, 4000));
  EXPECT_EQ(analyse_difference(held.frames(), drop, s16).only_in_one->kind, OnlyInOneKind::other);
}

// A repeat longer than the 16 frames held before it is checked over those 16.
TEST(ReportAnalysis, ARepeatIsCheckedOverAWindowOfAgreementHeldBeforeIt) {
  const Samples s = base(2, 16, 3000, 8000);
  // Frames 1980 to 1999 come twice, the second time as 2000 to 2019, which makes file 2 3020
  // frames long.
  const Samples twice = joined({s.part(0, 2000), s.part(1980, 3000)});
  const ResyncFinding drop{ResyncOutcome::file1_dropped, 0, 20, 0, 20};
  const SampleFormat s16{PcmLayout::signed16, 2, 16};
  // Only 16 frames are held before the difference, 1984 to 1999. The first four frames of the 20
  // have nothing to be compared with, so the match rests on frames 2004 to 2019.
  const Held held{
      bytes_of(s.part(1984, 3000)), bytes_of(twice.part(1984, 3020)), 1984, 1984, 2000, 2000};
  const DifferenceAnalysis r = analyse_difference(held.frames(), drop, s16);
  ASSERT_TRUE(r.only_in_one);
  EXPECT_EQ(r.only_in_one->kind, OnlyInOneKind::repeat);
}

// Sixteen channels still get a relation; more get levels alone.
TEST(ReportAnalysis, SixteenChannelsInvertedAreTold) {
  // The two counts stand on either side of the limit, with the same plain inversion in both.
  for (const std::uint16_t channels : {16, 17}) {
    const Samples a = base(channels, 16, 100, 8000);
    Samples b = a;
    for (double& v : b.v) v = -v;
    const Held held{bytes_of(a), bytes_of(b)};
    const DifferenceAnalysis r = analyse_difference(
        held.frames(), {ResyncOutcome::not_found, 0, 0, 0, 0}, {PcmLayout::signed16, channels, 16});
    // With 17 channels the list of differing channels must still be complete.
    EXPECT_EQ(r.channels_differing.size(), channels);
    if (channels == 16) {
      ASSERT_TRUE(r.relation);
      EXPECT_TRUE(r.relation->polarity_inverted);
      EXPECT_FALSE(r.relation->unrelated);
    } else {
      EXPECT_FALSE(r.relation);
    }
  }
}

// Dither is noise of a couple of steps; a sound of the same size added
// before the rounding is no dither.
TEST(ReportAnalysis, DitherIsNoiseAndASoundOfTheSameSizeIsNot) {
  const Samples a = base(2, 24, 2000, 4000000);
  std::uint64_t x = 7;
  const auto uniform = [&x] {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    // The shift keeps the upper 53 bits, as many as a double's mantissa holds, and the factor
    // 2^-53 brings them into the range from 0 up to but not including 1.
    return static_cast<double>(x >> 11) * 0x1p-53;
  };
  Samples dithered = a;
  Samples with_sound = a;
  Samples dithered_offset = a;
  for (std::size_t i = 0; i < a.v.size(); ++i) {
    // The difference of two uniform values has a triangular distribution around 0. Times 256, it
    // stays within one step of the 16-bit result either way.
    const double triangular = 256 * (uniform() - uniform());
    // i / 2 is the frame, so both channels get the same slow wave, about 126 frames long. Its
    // height is 1.4 steps of 16 bits, close to the size of the dither, so size alone cannot tell
    // them apart.
    const double sine = 1.4 * 256 * std::sin(static_cast<double>(i / 2) / 20);
    dithered.v[i] = 256 * std::round((a.v[i] + triangular) / 256);
    with_sound.v[i] = 256 * std::round((a.v[i] + sine) / 256);
    // Adds one whole 16-bit step after the rounding, so the samples remain multiples of 256.
    dithered_offset.v[i] = dithered.v[i] + 256;
  }
  const ResyncFinding none{ResyncOutcome::not_found, 0, 0, 0, 0};
  const SampleFormat s24{PcmLayout::signed24, 2, 24};
  const Held noise{bytes_of(a), bytes_of(dithered)};
  const DifferenceAnalysis r = analyse_difference(noise.frames(), none, s24);
  ASSERT_TRUE(r.relation);
  EXPECT_EQ(r.relation->bits, 16);
  EXPECT_TRUE(r.relation->dithered);
  // The noise averages out near zero and must not be read as an offset.
  EXPECT_FALSE(r.relation->dc_offset);
  EXPECT_FALSE(r.relation->unrelated);

  const Held sound{bytes_of(a), bytes_of(with_sound)};
  const DifferenceAnalysis s = analyse_difference(sound.frames(), none, s24);
  ASSERT_TRUE(s.relation);
  EXPECT_TRUE(s.relation->unrelated);

  // One step of the 16 bits on top of the dither is an offset too.
  const Held shifted{bytes_of(a), bytes_of(dithered_offset)};
  const DifferenceAnalysis o = analyse_difference(shifted.frames(), none, s24);
  ASSERT_TRUE(o.relation);
  EXPECT_EQ(o.relation->bits, 16);
  EXPECT_TRUE(o.relation->dithered);
  ASSERT_TRUE(o.relation->dc_offset);
  // One 16-bit step is 256 of the 8388608 that make up full scale at 24 bits, about 3.05e-05. The
  // dither blurs the average, so a tenth of that step is allowed either way.
  EXPECT_NEAR(*o.relation->dc_offset, 256.0 / 8388608, 0.1 * 256 / 8388608);
}

// No gain or order turns a number into a NaN: an inverted copy with one
// NaN in it is unrelated.
TEST(ReportAnalysis, ANanLeavesNoRelation) {
  Samples a = float_base(32, 100);
  Samples b = a;
  for (double& v : b.v) v = -v;
  const ResyncFinding none{ResyncOutcome::not_found, 0, 0, 0, 0};
  // The last number is the sample size in the integer formats above, and it is 0 for floats.
  const SampleFormat f32{PcmLayout::float32, 2, 0};
  const Held inverted{bytes_of(a), bytes_of(b)};
  // Confirms first that the copy counts as inverted, so that the result below can only come from
  // the NaN.
  ASSERT_TRUE(analyse_difference(inverted.frames(), none, f32).relation);
  EXPECT_TRUE(analyse_difference(inverted.frames(), none, f32).relation->polarity_inverted);
  // One sample of the 200 changes, and the bytes must be built again to carry it. The relation is
  // then present but marked unrelated, with the polarity claim gone.
  b.at(50, 1) = nan;
  const Held with_nan{bytes_of(a), bytes_of(b)};
  const DifferenceAnalysis r = analyse_difference(with_nan.frames(), none, f32);
  ASSERT_TRUE(r.relation);
  EXPECT_TRUE(r.relation->unrelated);
  EXPECT_FALSE(r.relation->polarity_inverted);
}

}  // namespace
