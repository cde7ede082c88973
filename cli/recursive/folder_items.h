// The two trees side by side: every recording found in both is a pair to
// compare, and everything else is reported on its own, all in the order of
// the paths, one item for each path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/recursive/tree_walk.h"

namespace wavtwin {

struct FolderItem {
  // `ambiguous`: recordings of both trees that differ only in their
  // extensions, more than one on a side, so that no pair can be made.
  enum class Kind { pair, only_in_1, only_in_2, skipped, trouble, ambiguous };
  Kind kind = Kind::pair;
  std::string path;   // relative to both roots; of an ambiguous item, the name without extension
  std::string path2;  // of a pair whose file in tree 2 has another extension: that file's path
  int side = 0;       // 1 or 2 for skipped and trouble: the side that makes the kind
  std::uint64_t bytes = 0;  // of both files, for a pair
  std::string why;          // for skipped and trouble
  // For skipped and trouble, what the other tree holds at this path: "" for
  // nothing, "a file", "a folder", or that tree's own reason.
  std::string other;
  // The entries of the other tree below this path, relative to it, that this
  // side could not be looked at for: they are not "only in" that tree.
  std::vector<std::string> hidden;
  // Of an ambiguous item: each tree's recordings by that name.
  std::vector<std::string> candidates1, candidates2;
};

// Which recordings that no path matches are paired by name: none (the
// plain reader), or those whose paths differ only in one of `extensions`.
struct PairingRules {
  std::vector<std::string> extensions;
};

// Merges two sorted walks into one sorted list, one item for each path.
// Below a path that one tree could not walk or does not follow (or that is
// a file there), the other tree's entries are that item's hidden ones; the
// roots' own trouble hides nothing, for a root that cannot be read is said
// on its own line and the other tree is listed as it is.
std::vector<FolderItem> folder_items(const std::vector<TreeEntry>& tree1,
                                     const std::vector<TreeEntry>& tree2,
                                     const PairingRules& rules = {});

}  // namespace wavtwin
