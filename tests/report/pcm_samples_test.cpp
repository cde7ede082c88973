// Sample values decoded for the pictures, at the edges of every width.

#include "report/pcm_samples.h"

#include <gtest/gtest.h>

using namespace wavtwin;

namespace {

// One sample as its bytes lie in the file, lowest first, with the fraction of full scale it should
// decode to.
struct ValueCase {
  PcmLayout layout;
  std::vector<unsigned char> bytes;
  double expected;
};

// GoogleTest finds this overload through the parameter's namespace and names a failing case with
// it, as in "16-bit 255 127". The cast to int prints numbers where an unsigned char would print as
// a character.
void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << pcm_sample_bytes(c.layout) * 8 << "-bit";
  for (const unsigned char b : c.bytes) *os << " " << static_cast<int>(b);
}

class PcmValue : public testing::TestWithParam<ValueCase> {};

TEST_P(PcmValue, IsTheLittleEndianSampleAsAFractionOfFullScale) {
  const ValueCase& c = GetParam();
  // The expected value is narrowed to float before the comparison. The fractions listed below are
  // all exact in a float, so none of them changes.
  EXPECT_DOUBLE_EQ(pcm_value(c.bytes.data(), c.layout), static_cast<float>(c.expected));
}

// Eight-bit samples are unsigned with silence at 128, so 0x7F gives (127 - 128) / 128. The wider
// integers are signed: 0x34, 0x12 reads as 0x1234 and is divided by 32768. The divisor is the size
// of the negative limit, so -1.0 is reached exactly while the largest positive sample stays one
// step short of 1.0.
INSTANTIATE_TEST_SUITE_P(
    Widths, PcmValue,
    testing::Values(ValueCase{PcmLayout::unsigned8, {0x80}, 0.0},
                    ValueCase{PcmLayout::unsigned8, {0x00}, -1.0},
                    ValueCase{PcmLayout::unsigned8, {0xFF}, 127.0 / 128},
                    ValueCase{PcmLayout::unsigned8, {0x7F}, -1.0 / 128},
                    ValueCase{PcmLayout::signed16, {0x00, 0x00}, 0.0},
                    ValueCase{PcmLayout::signed16, {0x00, 0x80}, -1.0},
                    ValueCase{PcmLayout::signed16, {0xFF, 0x7F}, 32767.0 / 32768},
                    ValueCase{PcmLayout::signed16, {0x01, 0x00}, 1.0 / 32768},
                    ValueCase{PcmLayout::signed16, {0xFF, 0xFF}, -1.0 / 32768},
                    ValueCase{PcmLayout::signed16, {0x34, 0x12}, 0x1234 / 32768.0},
                    ValueCase{PcmLayout::signed24, {0x00, 0x00, 0x80}, -1.0},
                    ValueCase{PcmLayout::signed24, {0x01, 0x00, 0x00}, 1.0 / 8388608},
                    ValueCase{PcmLayout::signed24, {0xFF, 0xFF, 0xFF}, -1.0 / 8388608},
                    ValueCase{PcmLayout::signed24, {0x56, 0x34, 0x12}, 0x123456 / 8388608.0},
                    ValueCase{PcmLayout::signed32, {0x00, 0x00, 0x00, 0x80}, -1.0},
                    ValueCase{PcmLayout::signed32, {0x00, 0x00, 0x00, 0x40}, 0.5},
                    ValueCase{PcmLayout::signed32, {0xFF, 0xFF, 0xFF, 0xFF}, -1.0 / 2147483648.0},
                    // IEEE floats: full scale is 1.0; beyond it the trace is
                    // held at the edge, and a NaN is drawn on the zero line.
                    ValueCase{PcmLayout::float32, {0x00, 0x00, 0x00, 0x3F}, 0.5},
                    ValueCase{PcmLayout::float32, {0x00, 0x00, 0x40, 0xBF}, -0.75},
                    ValueCase{PcmLayout::float32, {0x00, 0x00, 0x00, 0x40}, 1.0},
                    ValueCase{PcmLayout::float32, {0x00, 0x00, 0x80, 0xFF}, -1.0},
                    ValueCase{PcmLayout::float32, {0x00, 0x00, 0xC0, 0x7F}, 0.0},
                    ValueCase{PcmLayout::float64, {0, 0, 0, 0, 0, 0, 0xD0, 0x3F}, 0.25},
                    ValueCase{PcmLayout::float64, {0, 0, 0, 0, 0, 0, 0xE0, 0xBF}, -0.5},
                    ValueCase{PcmLayout::float64, {0, 0, 0, 0, 0, 0, 0x24, 0x40}, 1.0}));

// The first argument is the format tag, 1 for integers and 3 for floats, and the second the bits
// per sample.
TEST(PcmLayout, OnlyIntegerPcmOfWholeByteWidthsAndIeeeFloatsAreDrawn) {
  EXPECT_EQ(pcm_layout(1, 8), PcmLayout::unsigned8);
  EXPECT_EQ(pcm_layout(1, 16), PcmLayout::signed16);
  EXPECT_EQ(pcm_layout(1, 24), PcmLayout::signed24);
  EXPECT_EQ(pcm_layout(1, 32), PcmLayout::signed32);
  EXPECT_EQ(pcm_layout(3, 32), PcmLayout::float32);
  EXPECT_EQ(pcm_layout(3, 64), PcmLayout::float64);
  // Covers zero, widths that don't fill whole bytes, a whole-byte width that is too large, and a
  // negative one.
  for (const std::int16_t bits : {0, 4, 12, 20, 64, -16}) {
    EXPECT_FALSE(pcm_layout(1, bits)) << bits << " bits";
  }
  // 16 and 24 bits are accepted for integers above, so their refusal here shows that width and tag
  // are judged together.
  for (const std::int16_t bits : {0, 16, 24, -32}) {
    EXPECT_FALSE(pcm_layout(3, bits)) << "float of " << bits << " bits";
  }
  // 16 bits is valid with tag 1, which leaves the tag as the reason for refusal.
  for (const std::uint16_t tag : {0, 2, 3, 6, 7, 0xFFFE}) {
    EXPECT_FALSE(pcm_layout(tag, 16)) << "format tag " << tag;
  }
}

}  // namespace
