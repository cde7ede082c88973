// The .ffp list as read: its comments, its line endings, paths with ':' in
// them, and each malformed line said with the list's name and its number
// while the rest of the list stands.
#include "cli/verify/ffp_list.h"

#include <gtest/gtest.h>

#include "cli/verify/file_check.h"

using namespace wavtwin;

namespace {

// The second digest is in capitals, to show that the parser takes either letter case while md5_hex
// and ffp_line write lowercase.
const std::string md5a = "0123456789abcdef0123456789abcdef";
const std::string md5b = "FEDCBA9876543210FEDCBA9876543210";

// The text puts a comment, an empty line, a line of two spaces and a CRLF ending around two real
// entries. The last line is an entry behind ';' with no newline after it, so it must not be
// counted: two paths remain.
TEST(FfpList, TakesPathsAndSkipsComments) {
  const FfpList list = parse_ffp(
      "; made by hand\n\na.flac:" + md5a + "\r\n  \nsub/c:d.wav:" + md5b + "\n;sub/x.wav:" + md5a,
      "l.ffp");
  EXPECT_EQ(list.errors, std::vector<std::string>{});
  ASSERT_EQ(list.md5_of.size(), 2u);
  EXPECT_EQ(md5_hex(list.md5_of.at("a.flac")), md5a);
  EXPECT_EQ(md5_hex(list.md5_of.at("sub/c:d.wav")), "fedcba9876543210fedcba9876543210");
  // The path keeps its own colon. Split at the first ':', the line would give the path "sub/c" and
  // a digest that begins with "d.wav".
  EXPECT_EQ(ffp_line("sub/c:d.wav", list.md5_of.at("sub/c:d.wav")),
            "sub/c:d.wav:fedcba9876543210fedcba9876543210\n");
}

TEST(FfpList, SaysEachMalformedLineAndKeepsTheRest) {
  const std::string text = "a.flac:" + md5a + "\n" +                 // 1
                           "no colon here\n" +                       // 2
                           "b.flac:12345\n" +                        // 3
                           ":" + md5a + "\n" +                       // 4
                           "../up.flac:" + md5a + "\n" +             // 5
                           "/abs.flac:" + md5a + "\n" +              // 6
                           "sub/../../x.flac:" + md5a + "\n" +       // 7
                           "a.flac:" + md5b + "\n" +                 // 8
                           "c.flac:" + md5a.substr(0, 31) + "g\n" +  // 9
                           "d.flac:" + md5b + "\n";                  // 10
  const FfpList list = parse_ffp(text, "dir/l.ffp");
  EXPECT_EQ(list.errors,
            (std::vector<std::string>{
                "dir/l.ffp:2: no ':' between a path and an MD5",
                "dir/l.ffp:3: '12345' is not an MD5 (32 hexadecimal digits)",
                "dir/l.ffp:4: no path before the ':'",
                "dir/l.ffp:5: the path '../up.flac' leads out of the folder",
                "dir/l.ffp:6: the path '/abs.flac' is absolute",
                "dir/l.ffp:7: the path 'sub/../../x.flac' leads out of the folder",
                "dir/l.ffp:8: 'a.flac' is listed already on line 1",
                "dir/l.ffp:9: '0123456789abcdef0123456789abcdeg' is not an MD5 (32 hexadecimal "
                "digits)",
            }));
  ASSERT_EQ(list.md5_of.size(), 2u);
  EXPECT_EQ(md5_hex(list.md5_of.at("a.flac")), md5a);  // the first line stands
  EXPECT_TRUE(list.md5_of.contains("d.flac"));
}

TEST(ClockText, HoursMinutesSecondsMilliseconds) {
  EXPECT_EQ(clock_text(0, 44100), "0:00:00.000");
  EXPECT_EQ(clock_text(40960, 44100), "0:00:00.928");
  EXPECT_EQ(clock_text(44100ull * 3661 + 22050, 44100), "1:01:01.500");
  EXPECT_EQ(clock_text(48000ull * 36000, 48000), "10:00:00.000");
}

}  // namespace
