// The log is the product: every text is checked against its printf form,
// as a user's script would parse it.
#include "log/log_text.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

using namespace wavtwin;

namespace {

// A format with a single conversion ignores b, as printf does with surplus arguments. Conversions
// must be %lld to match the argument type, and text beyond 255 bytes would be cut.
std::string printf_text(const char* format, long long a, long long b = 0) {
  char out[256];
  std::snprintf(out, sizeof out, format, a, b);
  return out;
}

TEST(LogText, EveryLineAsItsPrintfForm) {
  // Chosen around the width of ten in the summary lines: -3 is padded with eight spaces,
  // 9999999999 fills the field exactly, and 12345678901 has eleven digits and must widen the line,
  // not lose a digit.
  const long long values[] = {0, 7, 1234567, -3, 9999999999LL, 12345678901LL};
  for (const long long v : values) {
    SCOPED_TRACE(v);
    EXPECT_EQ(log_text::file_samples(1, v), printf_text("ファイル１は %lld サンプルあります", v));
    EXPECT_EQ(log_text::file_samples(2, v), printf_text("ファイル２は %lld サンプルあります", v));
    EXPECT_EQ(log_text::silent_part(1, v),
              printf_text("ファイル１の無音部分は %lld サンプルです", v));
    EXPECT_EQ(log_text::silent_part(2, v),
              printf_text("ファイル２の無音部分は %lld サンプルです", v));
    EXPECT_EQ(log_text::compared_samples(v), printf_text("  比較サンプル： %10lld", v));
    EXPECT_EQ(log_text::places_of_difference(v), printf_text("  相違個所：     %10lld", v));
    EXPECT_EQ(log_text::total_dropped(v), printf_text("  ドロップ総計： %10lld", v));
    // The two numbers differ by one, and agreement below gets them the other way round, so swapped
    // arguments cannot pass.
    EXPECT_EQ(log_text::mismatch(v, v + 1),
              printf_text("ファイル１ %lld サンプル、ファイル２ %lld サンプルに相違", v, v + 1));
    EXPECT_EQ(log_text::agreement(v + 1, v),
              printf_text("  ファイル１ %lld サンプル、ファイル２ %lld サンプルが一致", v + 1, v));
    EXPECT_EQ(log_text::dropped_in(1, v),
              printf_text("  ファイル１は %lld サンプルドロップしています", v));
    EXPECT_EQ(log_text::dropped_in(2, v),
              printf_text("  ファイル２は %lld サンプルドロップしています", v));
    EXPECT_EQ(log_text::corrupted(v), printf_text("  長さ %lld サンプルのデータが化けています", v));
  }
  EXPECT_EQ(log_text::reading_file(1), "ファイル１を読みこんでいます");
  EXPECT_EQ(log_text::reading_file(2), "ファイル２を読みこんでいます");
  EXPECT_EQ(log_text::skipping_silence(), "無音部分をスキップします");
  EXPECT_EQ(log_text::comparison_finished(), "比較終了");
  EXPECT_EQ(log_text::no_match_found(), "    一致パターンを発見できませんでした");
}

TEST(LogText, BoxTexts) {
  // The caption is a C string, so its characters are compared, not its address.
  EXPECT_STREQ(log_text::failure_caption, "失敗");
  EXPECT_EQ(log_text::cannot_open("/tmp/a b.wav"), "/tmp/a b.wav を開けませんでした");
  EXPECT_EQ(log_text::cannot_load("x.wav"), "x.wav を読みこめませんでした");
  EXPECT_EQ(log_text::no_file_given(), "ファイルが指定されていません");
  EXPECT_EQ(log_text::bad_format(), "オーディオ形式が不正です");
}

// Counting a full-width character as two columns, the three summary labels
// are seventeen columns wide, so the numbers end in one column.
TEST(LogText, SummaryNumbersEndInOneColumn) {
  // Takes the length of each UTF-8 character from its first byte and counts one column for ASCII,
  // two for the rest. This holds for these texts, whose other characters are all full-width.
  auto columns = [](const std::string& s) {
    int n = 0;
    // The step is at the end of the body: k moves on by a whole character, so the next byte looked
    // at is again a first byte.
    for (std::size_t k = 0; k < s.size();) {
      const auto c = static_cast<unsigned char>(s[k]);
      const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      n += len == 1 ? 1 : 2;
      k += len;
    }
    return n;
  };
  // Two spaces, seven full-width characters and one space make 2 + 14 + 1 = 17 columns, and the
  // number field adds 10. The second label has five such characters and makes up the difference
  // with four more spaces.
  EXPECT_EQ(columns(log_text::compared_samples(5)), 27);
  EXPECT_EQ(columns(log_text::places_of_difference(123456)), 27);
  EXPECT_EQ(columns(log_text::total_dropped(0)), 27);
}

}  // namespace
