// Names are bytes, not always UTF-8: the reports and the folder mode's lines
// show each valid sequence as it is and replace or escape the rest.
#pragma once

#include <cstddef>
#include <string>

namespace wavtwin {

// The length of the valid UTF-8 sequence that starts at `i`, 0 when there is
// none (overlong forms, surrogates and code points past U+10FFFF are not
// valid).
std::size_t utf8_length(const std::string& text, std::size_t i);

}  // namespace wavtwin
