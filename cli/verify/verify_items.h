// What --verify and --fingerprint go through: the files named and the
// files under the folders named (walked as folder mode walks a tree, for
// every extension that --any-format reads), in the order given, each
// folder's in the order of its paths; with --against, the files of one
// folder beside the entries of a fingerprint list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/verify/ffp_list.h"

namespace wavtwin {

struct VerifyItem {
  enum class Kind { file, missing, not_listed, skipped, walk_trouble };
  Kind kind = Kind::file;
  std::string path;  // as given and walked: the name to open and to show
  std::string
      relative;  // below the folder given, '/' between the parts; a file's own name as given
  std::uint64_t bytes = 0;
  std::string why;  // for skipped and walk_trouble
  // With --against: the list's MD5 of the file, when it is listed.
  std::optional<Md5Digest> listed;
  std::string listed_path;  // the list's path of it: another extension than its own, maybe
};

std::vector<VerifyItem> verify_items(const std::vector<std::string>& operands);

// The files under one folder held against a list: each listed file keeps
// the list's MD5, a file not listed is `not_listed`, and a listed path the
// folder does not hold is `missing`; in the order of the relative paths. A
// file whose path the list does not hold takes the one listed path that
// differs from it only in a recording's extension (a FLAC copy of a listed
// WAV master), when no other file has it. A listed path is only ever looked
// up among the files found, never opened by its own name.
std::vector<VerifyItem> against_list(std::vector<VerifyItem> items, const FfpList& list,
                                     const std::string& root);

}  // namespace wavtwin
