// A folder tree walked for the files in it, as the operating system lists
// folders and tells links apart. Nothing stops the walk but the end of the
// tree: what cannot be read, what is not followed and what is not a file is
// kept as an entry of its own, so that it can be reported in its place.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wavtwin {

struct FolderEntry {
  enum class Kind {
    file,     // a regular file that `wanted` took
    skipped,  // not walked on purpose: a special file, a link leading out of the tree
    trouble,  // could not be walked: an unreadable folder, a link loop, a broken link
  };
  Kind kind = Kind::file;
  std::string path;         // relative to the root, '/' between the parts; "" for the root itself
  std::uint64_t bytes = 0;  // the size of a file
  std::string why;          // for skipped and trouble
};

// Every entry under `root` in the order found; `wanted` picks the regular
// files by their name. Symbolic links (reparse points on Windows) are
// followed when what they lead to lies inside the root; a folder met again
// below itself is a loop and is not entered twice.
std::vector<FolderEntry> walk_folder_tree(const std::string& root,
                                          const std::function<bool(const std::string&)>& wanted);

// Whether a backslash in a name given to this system stands between the
// parts of a path (Windows), rather than being a byte of a file's own name
// (POSIX).
bool backslash_separates_parts();

}  // namespace wavtwin
