#include "cli/recursive/folder_items.h"

#include <algorithm>
#include <map>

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
    item.bytes = entry.bytes;  // in case it pairs by name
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

// The path without the one of `extensions` it ends in (in any case), or
// "" when it ends in none.
std::string stem_of(const std::string& path, const std::vector<std::string>& extensions) {
  const std::size_t slash = path.rfind('/');
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  for (const std::string& ext : extensions) {
    if (path.size() <= name + ext.size()) continue;
    const std::size_t from = path.size() - ext.size();
    bool same = true;
    for (std::size_t k = 0; same && k < ext.size(); ++k) {
      const char c = path[from + k];
      same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == ext[k];
    }
    if (same) return path.substr(0, from);
  }
  return "";
}

// The recordings on one side only, paired by their stems where each side
// has exactly one by that stem; more than one on a side is one ambiguous
// item that names them all.
void pair_by_stem(std::vector<FolderItem>& items, const std::vector<std::string>& extensions) {
  struct Group {
    std::vector<std::size_t> side1, side2;
  };
  std::map<std::string, Group> groups;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const FolderItem& item = items[i];
    if (item.kind != FolderItem::Kind::only_in_1 && item.kind != FolderItem::Kind::only_in_2) {
      continue;
    }
    const std::string stem = stem_of(item.path, extensions);
    if (stem.empty()) continue;
    Group& g = groups[stem];
    (item.kind == FolderItem::Kind::only_in_1 ? g.side1 : g.side2).push_back(i);
  }
  std::vector<bool> gone(items.size());
  std::vector<FolderItem> added;
  for (auto& [stem, g] : groups) {
    if (g.side1.empty() || g.side2.empty()) continue;
    if (g.side1.size() == 1 && g.side2.size() == 1) {
      FolderItem& first = items[g.side1[0]];
      first.kind = FolderItem::Kind::pair;
      first.path2 = items[g.side2[0]].path;
      first.bytes += items[g.side2[0]].bytes;
      gone[g.side2[0]] = true;
      continue;
    }
    FolderItem item;
    item.kind = FolderItem::Kind::ambiguous;
    item.path = stem;
    for (const std::size_t i : g.side1) item.candidates1.push_back(items[i].path);
    for (const std::size_t i : g.side2) item.candidates2.push_back(items[i].path);
    for (const std::size_t i : g.side1) gone[i] = true;
    for (const std::size_t i : g.side2) gone[i] = true;
    added.push_back(std::move(item));
  }
  std::vector<FolderItem> kept;
  kept.reserve(items.size() + added.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (gone[i]) continue;
    if (items[i].kind != FolderItem::Kind::pair) items[i].bytes = 0;
    kept.push_back(std::move(items[i]));
  }
  for (FolderItem& item : added) kept.push_back(std::move(item));
  std::stable_sort(kept.begin(), kept.end(),
                   [](const FolderItem& a, const FolderItem& b) { return a.path < b.path; });
  items = std::move(kept);
}

}  // namespace

std::vector<FolderItem> folder_items(const Tree& tree1, const Tree& tree2,
                                     const PairingRules& rules) {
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
  if (!rules.extensions.empty()) {
    pair_by_stem(items, rules.extensions);
  } else {
    for (FolderItem& item : items) {
      if (item.kind != FolderItem::Kind::pair) item.bytes = 0;
    }
  }
  return items;
}

}  // namespace wavtwin
