/*
 * Turns the operands into one flat vector of items and, for a fingerprint list, matches these with
 * the list's entries. verify_items fills in kind, path, relative path and size; against_list then
 * takes that vector, settles which items are listed and adds the entries no file claimed. The
 * matching goes by `relative`, so that must be spelled as the list spells its paths.
 */
#include "cli/verify/verify_items.h"

#include <algorithm>
#include <map>
#include <set>

#include "cli/recursive/tree_walk.h"
#include "platform/file.h"

namespace wavtwin {

namespace {

// A root that the walk could not take as a folder and that is a file.
bool is_regular_file(const std::string& name) {
  const Result<PlatformFile> file = open_for_reading(name);
  if (!file || file_kind(*file) != FileKind::regular) return false;
  return true;
}

std::uint64_t size_of(const std::string& name) {
  const Result<PlatformFile> file = open_for_reading(name);
  if (!file) return 0;
  const Result<FileStamp> stamp = file_stamp(*file);
  return stamp ? stamp->size : 0;
}

// The path without its extension, for a recording's.
std::string recording_stem(const std::string& path) {
  WalkRules rules;
  rules.suffixes = any_format_suffixes();
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a folder, so `a.b/c` comes back whole.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return is_recording_name(path, rules) ? path.substr(0, dot) : path;
}

}  // namespace

std::vector<VerifyItem> verify_items(const std::vector<std::string>& operands) {
  WalkRules rules;
  rules.suffixes = any_format_suffixes();
  std::vector<VerifyItem> items;
  for (const std::string& operand : operands) {
    const std::vector<TreeEntry> walked = walk_tree(operand, rules);
    // One trouble entry with an empty path stands for the operand itself, not for something below
    // it. A plain file ends up here and gets its name as given for both paths.
    if (walked.size() == 1 && walked[0].path.empty() &&
        walked[0].kind == TreeEntry::Kind::trouble && is_regular_file(operand)) {
      items.push_back({VerifyItem::Kind::file, operand, operand, size_of(operand), "", {}, ""});
      continue;
    }
    for (const TreeEntry& entry : walked) {
      const VerifyItem::Kind kind =
          entry.kind == TreeEntry::Kind::recording ? VerifyItem::Kind::file
          : entry.kind == TreeEntry::Kind::skipped ? VerifyItem::Kind::skipped
                                                   : VerifyItem::Kind::walk_trouble;
      items.push_back(
          {kind, in_folder(operand, entry.path), entry.path, entry.bytes, entry.why, {}, ""});
    }
  }
  return items;
}

std::vector<VerifyItem> against_list(std::vector<VerifyItem> items, const FfpList& list,
                                     const std::string& root) {
  std::set<std::string> claimed;
  // Exact paths are claimed over the whole vector first, so that a match by stem below cannot take
  // an entry whose own file is present.
  for (VerifyItem& item : items) {
    if (item.kind != VerifyItem::Kind::file) continue;
    const auto listed = list.md5_of.find(item.relative);
    if (listed == list.md5_of.end()) continue;
    item.listed = listed->second;
    item.listed_path = listed->first;
    claimed.insert(listed->first);
  }
  // A copy in another format keeps its master's name but not its extension.
  std::map<std::string, std::vector<std::string>> unclaimed_by_stem;
  for (const auto& [path, md5] : list.md5_of) {
    if (!claimed.contains(path)) unclaimed_by_stem[recording_stem(path)].push_back(path);
  }
  for (VerifyItem& item : items) {
    if (item.kind != VerifyItem::Kind::file || item.listed) continue;
    const auto same_stem = unclaimed_by_stem.find(recording_stem(item.relative));
    // With `a.wav` and `a.aiff` both unclaimed, `a.flac` matches neither. With `a.wav` alone, the
    // first file of that stem takes it and a second becomes not_listed.
    if (same_stem != unclaimed_by_stem.end() && same_stem->second.size() == 1 &&
        !claimed.contains(same_stem->second.front())) {
      item.listed_path = same_stem->second.front();
      item.listed = list.md5_of.at(item.listed_path);
      claimed.insert(item.listed_path);
    } else {
      item.kind = VerifyItem::Kind::not_listed;
    }
  }
  std::vector<VerifyItem> all = std::move(items);
  for (const auto& [path, md5] : list.md5_of) {
    if (claimed.contains(path)) continue;
    all.push_back({VerifyItem::Kind::missing, in_folder(root, path), path, 0, "", md5, path});
  }
  // The missing entries were appended last and move to their places here; a skipped item stays
  // ahead of a missing one of the same path because the sort is stable.
  std::stable_sort(all.begin(), all.end(), [](const VerifyItem& a, const VerifyItem& b) {
    return a.relative < b.relative;
  });
  return all;
}

}  // namespace wavtwin
