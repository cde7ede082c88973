/*
 * Reads a fingerprint list into a map from path to MD5, and writes single lines of the same form.
 * parse_ffp takes the text line by line through a row of checks: a colon, a path that stays below
 * the folder, an MD5, no earlier entry. The first check that fails records one error and drops the
 * line, so no line gives both an entry and an error.
 */
#include "cli/verify/ffp_list.h"

#include <optional>

#include "cli/recursive/shown_name.h"
#include "cli/verify/file_check.h"

namespace wavtwin {

namespace {

std::optional<Md5Digest> md5_of_hex(const std::string& hex) {
  if (hex.size() != 32) return std::nullopt;
  Md5Digest md5{};
  for (std::size_t i = 0; i < 32; ++i) {
    const char c = hex[i];
    const int v = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
    if (v < 0) return std::nullopt;
    // Two digits fill a byte, the high one first: "a7" makes it 0x0a, then 0xa0 | 7 = 0xa7.
    md5[i / 2] = static_cast<std::uint8_t>(md5[i / 2] << 4 | v);
  }
  return md5;
}

bool blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// Why the path does not name a file below the folder, or "".
std::string path_fault(const std::string& path) {
  if (path.empty()) return "no path before the ':'";
  if (path[0] == '/' || path[0] == '\\') return "the path '" + shown_name(path) + "' is absolute";
  std::size_t from = 0;
  for (;;) {
    // After the last separator the search gives npos, which min turns into the path's end, so the
    // last part is checked too.
    const std::size_t end = std::min(path.find_first_of("/\\", from), path.size());
    const std::string part = path.substr(from, end - from);
    // Only a whole part counts: "a/..b" passes, while "a/b/../c" is refused although it would stay
    // inside.
    if (part == "..") return "the path '" + shown_name(path) + "' leads out of the folder";
    if (end == path.size()) break;
    from = end + 1;
  }
  return "";
}

// Appended, not "'" + name: g++ 12 at -O3 warns of an overlap in the
// literal-first operator+ that cannot happen.
std::string quoted(const std::string& text) {
  std::string q = "'";
  q += shown_name(text);
  q += '\'';
  return q;
}

}  // namespace

FfpList parse_ffp(const std::string& text, const std::string& name) {
  FfpList list;
  std::map<std::string, std::size_t> line_of;
  std::size_t number = 0;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    from = end + 1;
    // Counted before comments and blanks are skipped, so that errors give the line's true place in
    // the list.
    ++number;
    // A list written on Windows ends its lines in CR LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // An empty line is blank as well, so line[0] is read only when it exists.
    if (blank(line) || line[0] == ';') continue;
    const auto fail = [&](const std::string& why) {
      list.errors.push_back(name + ":" + std::to_string(number) + ": " + why);
    };
    // A path may hold colons itself, an MD5 cannot, so the last one is the divider.
    const std::size_t colon = line.rfind(':');
    if (colon == std::string::npos) {
      fail("no ':' between a path and an MD5");
      continue;
    }
    const std::string path = line.substr(0, colon);
    const std::string hex = line.substr(colon + 1);
    if (const std::string why = path_fault(path); !why.empty()) {
      fail(why);
      continue;
    }
    const std::optional<Md5Digest> md5 = md5_of_hex(hex);
    if (!md5) {
      fail(quoted(hex) + " is not an MD5 (32 hexadecimal digits)");
      continue;
    }
    // Paths are compared as text, and the first good entry stands. A line refused above was never
    // noted, so a later line may still give that path.
    if (const auto seen = line_of.find(path); seen != line_of.end()) {
      fail(quoted(path) + " is listed already on line " + std::to_string(seen->second));
      continue;
    }
    line_of.emplace(path, number);
    list.md5_of.emplace(path, *md5);
  }
  return list;
}

std::string ffp_line(const std::string& path, const Md5Digest& md5) {
  return path + ":" + md5_hex(md5) + "\n";
}

}  // namespace wavtwin
