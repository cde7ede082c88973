#include "cli/recursive/shown_name.h"

#include <cstdint>

#include "report/utf8_length.h"

namespace wavtwin {

namespace {

void append_hex(std::string& out, unsigned char byte) {
  const char* const digits = "0123456789abcdef";
  out += "\\x";
  out += digits[byte >> 4];
  out += digits[byte & 0xF];
}

}  // namespace

std::string shown_name(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      append_hex(out, c);
    } else if (c >= 0x80) {
      const std::size_t length = utf8_length(name, i);
      if (length == 0) {
        append_hex(out, c);
      } else {
        out.append(name, i, length);
        i += length;
        continue;
      }
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
  return out;
}

}  // namespace wavtwin
