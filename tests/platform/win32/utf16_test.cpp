#include "platform/win32/utf16.h"

#include <gtest/gtest.h>

using namespace wavtwin;

namespace {

struct Spelling {
  const char* utf8;
  const wchar_t* utf16;
};

// Latin with accents, kana, hangul, a kanji outside JIS X 0208 and a
// character beyond the BMP (a surrogate pair): names that Shift-JIS loses.
const Spelling spellings[] = {
    {"", L""},
    {"take1.wav", L"take1.wav"},
    {"\xC3\xA4", L"\u00E4"},
    {"\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xEF\xBC\x91", L"ファイル１"},
    {"\xED\x95\x9C", L"\uD55C"},
    {"\xF0\xA0\xAE\xB7", L"\U00020BB7"},
    {"\xC3\xA4\xED\x95\x9C\xF0\x9F\x98\x80.wav", L"\u00E4\uD55C\U0001F600.wav"},
};

TEST(Utf16, SpellsEveryCharacterBothWays) {
  for (const Spelling& s : spellings) {
    EXPECT_EQ(utf16_from_utf8(s.utf8), s.utf16) << s.utf8;
    EXPECT_EQ(utf8_from_utf16(s.utf16), s.utf8) << s.utf8;
  }
}

TEST(Utf16, BrokenTextBecomesReplacementCharacters) {
  // A stray continuation byte, a lead byte cut short, an overlong '/'.
  EXPECT_EQ(utf16_from_utf8("a\x80"
                            "b"),
            L"a\uFFFDb");
  EXPECT_EQ(utf16_from_utf8("a\xE3\x83"), L"a\uFFFD");
  EXPECT_EQ(utf16_from_utf8("\xC0\xAF").find(L'/'), std::wstring::npos);
  // A lone half of a surrogate pair.
  EXPECT_EQ(utf8_from_utf16(std::wstring(L"a") + wchar_t(0xD83D) + L"b"),
            "a\xEF\xBF\xBD"
            "b");
}

TEST(Utf16, KeepsEmbeddedNulls) {
  const std::string with_null("a\0b", 3);
  EXPECT_EQ(utf16_from_utf8(with_null), std::wstring(L"a\0b", 3));
  EXPECT_EQ(utf8_from_utf16(std::wstring(L"a\0b", 3)), with_null);
}

}  // namespace
