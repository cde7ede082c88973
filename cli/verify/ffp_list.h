// A fingerprint list in the .ffp form that archives keep beside their
// files: one `path:md5` line per file, the MD5 of its decoded samples in
// FLAC's layout; blank lines and lines that start with ';' are comments.
// A line that cannot be read is kept as an error of its own and the rest of
// the list stands.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "decode/flac_md5.h"

namespace wavtwin {

struct FfpList {
  std::map<std::string, Md5Digest> md5_of;  // by path, '/' between its parts
  // "LIST:LINE: what was wrong", in the order of the lines.
  std::vector<std::string> errors;
};

// `name` is the list's name as given, for the errors. A path is split from
// its MD5 at the line's last ':'; a path that is absolute, or that leads
// out of the folder through "..", is an error, as is a path listed twice.
FfpList parse_ffp(const std::string& text, const std::string& name);

// One line of such a list, with its newline.
std::string ffp_line(const std::string& path, const Md5Digest& md5);

}  // namespace wavtwin
