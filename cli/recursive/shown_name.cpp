#include "cli/recursive/shown_name.h"

#include <cstdint>

#include "platform/folder.h"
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
  // Where a backslash separates a path's parts no name holds one, nor a
  // control byte, so a path keeps its backslashes as the user wrote them.
  const bool double_backslash = !backslash_separates_parts();
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c == '\\' && double_backslash) {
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
