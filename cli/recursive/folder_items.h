// The two trees side by side: every recording found in both is a pair to
// compare, and everything else is reported on its own, all in the order of
// the paths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/recursive/tree_walk.h"

namespace wavtwin {

struct FolderItem {
  enum class Kind { pair, only_in_1, only_in_2, skipped, trouble };
  Kind kind = Kind::pair;
  std::string path;         // relative to both roots
  int side = 0;             // 1 or 2 for skipped and trouble
  std::uint64_t bytes = 0;  // of both files, for a pair
  std::string why;          // for skipped and trouble
};

// Merges two sorted walks into one sorted list; at one path, side 1 comes
// before side 2.
std::vector<FolderItem> folder_items(const std::vector<TreeEntry>& tree1,
                                     const std::vector<TreeEntry>& tree2);

}  // namespace wavtwin
