/*
 * Converts texts between UTF-8 and UTF-16 part by part, calling the system twice for each: once to
 * measure, once to write into the grown result.
 */
#include "platform/win32/utf16.h"

#include <windows.h>

#include <limits>

namespace wavtwin {

namespace {

// The conversions take int lengths; longer texts go through in parts that
// end on a whole character.
constexpr std::size_t part_limit = std::numeric_limits<int>::max() / 4;

std::size_t utf8_part(std::string_view text) {
  if (text.size() <= part_limit) return text.size();
  // If a three-byte character starts at part_limit - 1, text[end] is its second byte, and the cut
  // moves back one.
  std::size_t end = part_limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

std::size_t utf16_part(std::wstring_view text) {
  if (text.size() <= part_limit) return text.size();
  std::size_t end = part_limit;
  // A low surrogate here belongs to the unit before it, so both go into the next part.
  if (text[end] >= 0xDC00 && text[end] <= 0xDFFF) --end;
  return end;
}

}  // namespace

std::wstring utf16_from_utf8(std::string_view utf8) {
  std::wstring out;
  // The system call fails on a length of 0, so an empty text never reaches it.
  while (!utf8.empty()) {
    const std::size_t part = utf8_part(utf8);
    const int in_length = static_cast<int>(part);
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), in_length, nullptr, 0);
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(length));
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), in_length, out.data() + at, length);
    utf8.remove_prefix(part);
  }
  return out;
}

std::string utf8_from_utf16(std::wstring_view utf16) {
  std::string out;
  while (!utf16.empty()) {
    const std::size_t part = utf16_part(utf16);
    const int in_length = static_cast<int>(part);
    // A UTF-16 unit becomes at most three UTF-8 bytes, so a quarter of the int range keeps this
    // length within an int.
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), in_length, nullptr, 0, nullptr, nullptr);
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(length));
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), in_length, out.data() + at, length, nullptr,
                        nullptr);
    utf16.remove_prefix(part);
  }
  return out;
}

}  // namespace wavtwin
