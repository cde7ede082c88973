// A FLAC checked on its own, read by one decoder and in stretches on
// several: the same facts either way, for a file that is whole and for
// files that the stretches cannot vouch for and leave to one decoder.
#include "decode/flac_verify.h"

#include <gtest/gtest.h>

#include <ostream>

#include "engine/ordered_work.h"
#include "tests/decode/audio_tools.h"

using namespace wavtwin;

namespace {

FlacCheck verified(const std::string& path, unsigned cores) {
  Result<PlatformFile> file = open_for_reading(path);
  EXPECT_TRUE(file) << path;
  Result<FlacCheck> check = flac_verify(*file, cores);
  EXPECT_TRUE(check) << (check ? "" : check.why());
  return check ? *check : FlacCheck{};
}

void expect_same(const FlacCheck& a, const FlacCheck& b) {
  EXPECT_EQ(a.frames, b.frames);
  EXPECT_EQ(a.declared_frames, b.declared_frames);
  EXPECT_EQ(a.computed, b.computed);
  EXPECT_EQ(a.stored, b.stored);
  EXPECT_EQ(a.audio_end, b.audio_end);
  EXPECT_EQ(a.fault_count, b.fault_count);
  ASSERT_EQ(a.faults.size(), b.faults.size());
  for (std::size_t i = 0; i < a.faults.size(); ++i) {
    EXPECT_EQ(a.faults[i].what, b.faults[i].what);
    EXPECT_EQ(a.faults[i].frame, b.faults[i].frame);
  }
}

struct Case {
  const char* name;
  std::uint16_t bits;
  std::size_t frames;
  // The file as written by flac, changed.
  Bytes (*change)(Bytes flac, const Pcm& pcm, const TempDir& dir);
};

const Case cases[] = {
    {"whole_16_bit", 16, 44100 * 40, [](Bytes f, const Pcm&, const TempDir&) { return f; }},
    {"whole_24_bit_odd_length", 24, 44100 * 20 + 1234,
     [](Bytes f, const Pcm&, const TempDir&) { return f; }},
    {"a_frame_broken_midway", 16, 44100 * 40,
     [](Bytes, const Pcm& pcm, const TempDir& dir) {
       return verbatim_frame_changed(file_bytes(write_verbatim_flac(dir, "v.flac", pcm)), pcm, 100,
                                     64, false);
     }},
    {"cut_midway", 16, 44100 * 40,
     [](Bytes f, const Pcm&, const TempDir&) { return slice(f, 0, f.size() * 2 / 3); }},
    {"tag_after_the_frames", 16, 44100 * 40,
     [](Bytes f, const Pcm&, const TempDir&) {
       const std::string tag = "TAG" + std::string(125, 'x');
       f.insert(f.end(), tag.begin(), tag.end());
       return f;
     }},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FlacVerify : public testing::TestWithParam<Case> {};

TEST_P(FlacVerify, StretchesOnThreadsSayWhatOneDecoderSays) {
  const Case& c = GetParam();
  const TempDir dir;
  const Pcm pcm = noise_pcm(2, c.bits, c.frames, 44100, 5);
  const std::string wav = write_plain_wav(dir, "m.wav", pcm);
  const std::string flac = (dir.path() / "m.flac").string();
  must_run({"flac", "--silent", "-o", flac, wav});
  const std::string changed = dir.write("c.flac", c.change(file_bytes(flac), pcm, dir));
  const FlacCheck one = verified(changed, 1);
  const FlacCheck four = verified(changed, 4);
  expect_same(one, four);
  EXPECT_FALSE(one.in_stretches);
  const bool whole = std::string(c.name).rfind("whole", 0) == 0;
  EXPECT_EQ(four.in_stretches, whole);
  if (whole) {
    EXPECT_EQ(one.frames, c.frames);
    EXPECT_EQ(one.computed, one.stored);
    EXPECT_EQ(one.fault_count, 0u);
  } else {
    EXPECT_TRUE(one.fault_count > 0 || one.frames < one.declared_frames) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FlacVerify, testing::ValuesIn(cases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Stretches on a machine that gives no thread, or fewer than they want:
// the check fails and says why, with no hang, once the threads that did
// start are done.
TEST(FlacVerifyInStretches, ThreadsThatCannotStartFailTheCheckWithTheReason) {
  const TempDir dir;
  const std::string wav = write_plain_wav(dir, "m.wav", noise_pcm(2, 16, 44100 * 20, 44100, 5));
  const std::string flac = (dir.path() / "m.flac").string();
  must_run({"flac", "--silent", "-o", flac, wav});
  Result<PlatformFile> file = open_for_reading(flac);
  ASSERT_TRUE(file);
  for (const unsigned started : {0u, 1u, 3u}) {
    fail_thread_starts_after(started);
    const Result<FlacCheck> check = flac_verify(*file, 4);
    fail_thread_starts_after(std::nullopt);
    ASSERT_FALSE(check) << started;
    EXPECT_NE(check.why().find("a thread could not be started"), std::string::npos)
        << started << ": " << check.why();
  }
  EXPECT_TRUE(verified(flac, 4).in_stretches);
}

}  // namespace
