#include "cli/recursive/folder_items.h"

#include <algorithm>

namespace wavtwin {

namespace {

using Tree = std::vector<TreeEntry>;

bool below(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
         path[folder.size()] == '/';
}

// The range of `tree` below `folder`: sorted by path, so one stretch.
std::pair<std::size_t, std::size_t> range_below(const Tree& tree, const std::string& folder) {
  const std::string prefix = folder + "/";
  const auto first =
      std::lower_bound(tree.begin(), tree.end(), prefix,
                       [](const TreeEntry& e, const std::string& p) { return e.path < p; });
  auto last = first;
  while (last != tree.end() && below(last->path, folder)) ++last;
  return {static_cast<std::size_t>(first - tree.begin()),
          static_cast<std::size_t>(last - tree.begin())};
}

struct Side {
  const Tree& tree;
  std::vector<bool> hidden;                     // entries taken in by a path of the other tree
  std::vector<std::vector<std::string>> hides;  // for each entry, the other's hidden below it
};

// An entry with nothing of its own below it (a file, a folder that could
// not be read, a link not followed) hides whatever the other tree has below
// its path.
void take_in(Side& self, Side& other) {
  for (std::size_t i = 0; i < self.tree.size(); ++i) {
    const TreeEntry& e = self.tree[i];
    if (e.path.empty()) continue;
    if (i + 1 < self.tree.size() && below(self.tree[i + 1].path, e.path)) continue;
    const auto [first, last] = range_below(other.tree, e.path);
    for (std::size_t j = first; j < last; ++j) {
      if (other.hidden[j]) continue;
      other.hidden[j] = true;
      self.hides[i].push_back(other.tree[j].path.substr(e.path.size() + 1));
    }
  }
}

std::string note(const TreeEntry& entry) {
  return entry.kind == TreeEntry::Kind::recording ? "a file" : entry.why;
}

FolderItem::Kind item_kind(TreeEntry::Kind kind) {
  return kind == TreeEntry::Kind::trouble ? FolderItem::Kind::trouble : FolderItem::Kind::skipped;
}

FolderItem alone(const TreeEntry& entry, int side, std::vector<std::string> hides) {
  FolderItem item;
  item.path = entry.path;
  item.side = side;
  item.why = entry.why;
  if (entry.kind == TreeEntry::Kind::recording && hides.empty()) {
    item.kind = side == 1 ? FolderItem::Kind::only_in_1 : FolderItem::Kind::only_in_2;
    return item;
  }
  item.hidden = std::move(hides);
  if (entry.kind == TreeEntry::Kind::recording) {
    // A file here, a folder there.
    item.kind = FolderItem::Kind::trouble;
    item.why = "a file";
    item.other = "a folder";
  } else {
    item.kind = item_kind(entry.kind);
  }
  return item;
}

// The same path in both trees, not both recordings.
FolderItem both(const TreeEntry& e1, const TreeEntry& e2) {
  // Trouble outweighs a skip, and a skip outweighs a file.
  const auto weight = [](TreeEntry::Kind k) {
    return k == TreeEntry::Kind::trouble ? 2 : k == TreeEntry::Kind::skipped ? 1 : 0;
  };
  const bool first = weight(e1.kind) >= weight(e2.kind);
  const TreeEntry& self = first ? e1 : e2;
  FolderItem item;
  item.kind = item_kind(self.kind);
  item.path = self.path;
  item.side = first ? 1 : 2;
  item.why = self.why;
  item.other = note(first ? e2 : e1);
  return item;
}

}  // namespace

std::vector<FolderItem> folder_items(const Tree& tree1, const Tree& tree2) {
  Side side1{tree1, std::vector<bool>(tree1.size()),
             std::vector<std::vector<std::string>>(tree1.size())};
  Side side2{tree2, std::vector<bool>(tree2.size()),
             std::vector<std::vector<std::string>>(tree2.size())};
  take_in(side1, side2);
  take_in(side2, side1);

  std::vector<FolderItem> items;
  std::size_t i = 0;
  std::size_t j = 0;
  while (true) {
    while (i < tree1.size() && side1.hidden[i]) ++i;
    while (j < tree2.size() && side2.hidden[j]) ++j;
    if (i == tree1.size() && j == tree2.size()) break;
    if (j == tree2.size() || (i < tree1.size() && tree1[i].path < tree2[j].path)) {
      items.push_back(alone(tree1[i], 1, std::move(side1.hides[i])));
      ++i;
    } else if (i == tree1.size() || tree2[j].path < tree1[i].path) {
      items.push_back(alone(tree2[j], 2, std::move(side2.hides[j])));
      ++j;
    } else if (tree1[i].kind == TreeEntry::Kind::recording &&
               tree2[j].kind == TreeEntry::Kind::recording) {
      FolderItem pair;
      pair.path = tree1[i].path;
      pair.bytes = tree1[i].bytes + tree2[j].bytes;
      items.push_back(std::move(pair));
      ++i, ++j;
    } else {
      items.push_back(both(tree1[i], tree2[j]));
      ++i, ++j;
    }
  }
  return items;
}

}  // namespace wavtwin
