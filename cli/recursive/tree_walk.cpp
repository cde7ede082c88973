/*
 * Turns the platform's folder walk into a sorted list of entries. The suffix rules are passed down
 * as a filter on names, and what comes back is mapped to this module's own kinds.
 */
#include "cli/recursive/tree_walk.h"

#include <algorithm>

#include "platform/folder.h"

namespace wavtwin {

std::vector<std::string> any_format_suffixes() {
  return {".wav",  ".wave", ".bwf", ".rf64", ".bw64", ".w64", ".aif",
          ".aiff", ".aifc", ".caf", ".flac", ".au",   ".snd"};
}

bool is_recording_name(const std::string& name, const WalkRules& rules) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  for (const std::string& suffix : rules.suffixes) {
    // A name must be longer than the suffix: "a.wav" is compared from index 1, while a bare ".wav"
    // is no recording. This also keeps the unsigned subtraction from wrapping.
    if (name.size() <= suffix.size()) continue;
    const std::size_t from = name.size() - suffix.size();
    bool same = true;
    for (std::size_t k = 0; same && k < suffix.size(); ++k) {
      same = lower(name[from + k]) == lower(suffix[k]);
    }
    if (same) return true;
  }
  return false;
}

std::string in_folder(const std::string& root, const std::string& path) {
  // Without this an empty root would put '/' in front and make the path absolute.
  if (root.empty()) return path;
  return root.back() == '/' ? root + path : root + "/" + path;
}

std::vector<TreeEntry> walk_tree(const std::string& root, const WalkRules& rules) {
  std::vector<TreeEntry> entries;
  for (FolderEntry& found : walk_folder_tree(
           root, [&rules](const std::string& name) { return is_recording_name(name, rules); })) {
    const TreeEntry::Kind kind = found.kind == FolderEntry::Kind::file ? TreeEntry::Kind::recording
                                 : found.kind == FolderEntry::Kind::skipped
                                     ? TreeEntry::Kind::skipped
                                     : TreeEntry::Kind::trouble;
    entries.push_back({kind, std::move(found.path), found.bytes, std::move(found.why)});
  }
  // Plain byte order puts "a-b.wav" before "a/b.wav", as '-' sorts below '/'.
  std::sort(entries.begin(), entries.end(),
            [](const TreeEntry& a, const TreeEntry& b) { return a.path < b.path; });
  return entries;
}

}  // namespace wavtwin
