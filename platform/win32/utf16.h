// UTF-8 inside, UTF-16 at the edges of Windows: names and texts cross here
// and nowhere else. Bytes that are not UTF-8, and halves of a surrogate pair
// that stand alone, become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace wavtwin {

std::wstring utf16_from_utf8(std::string_view utf8);
std::string utf8_from_utf16(std::wstring_view utf16);

}  // namespace wavtwin
