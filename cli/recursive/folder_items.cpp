#include "cli/recursive/folder_items.h"

namespace wavtwin {

namespace {

FolderItem alone(const TreeEntry& entry, int side) {
  FolderItem item;
  item.path = entry.path;
  item.side = side;
  item.why = entry.why;
  switch (entry.kind) {
    case TreeEntry::Kind::recording:
      item.kind = side == 1 ? FolderItem::Kind::only_in_1 : FolderItem::Kind::only_in_2;
      break;
    case TreeEntry::Kind::skipped: item.kind = FolderItem::Kind::skipped; break;
    case TreeEntry::Kind::trouble: item.kind = FolderItem::Kind::trouble; break;
  }
  return item;
}

}  // namespace

std::vector<FolderItem> folder_items(const std::vector<TreeEntry>& tree1,
                                     const std::vector<TreeEntry>& tree2) {
  std::vector<FolderItem> items;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < tree1.size() || j < tree2.size()) {
    if (j == tree2.size() || (i < tree1.size() && tree1[i].path < tree2[j].path)) {
      items.push_back(alone(tree1[i++], 1));
    } else if (i == tree1.size() || tree2[j].path < tree1[i].path) {
      items.push_back(alone(tree2[j++], 2));
    } else if (tree1[i].kind == TreeEntry::Kind::recording &&
               tree2[j].kind == TreeEntry::Kind::recording) {
      items.push_back(
          {FolderItem::Kind::pair, tree1[i].path, 0, tree1[i].bytes + tree2[j].bytes, ""});
      ++i, ++j;
    } else {
      items.push_back(alone(tree1[i++], 1));
      items.push_back(alone(tree2[j++], 2));
    }
  }
  return items;
}

}  // namespace wavtwin
