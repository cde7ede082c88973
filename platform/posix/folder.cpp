/*
 * Walks a tree depth first and gathers entries in the order readdir gives names, unsorted.
 * walk_folder_tree checks the root, then walk_folder lists each folder and sends links to
 * walk_link and the rest to walk_found, which calls walk_folder again for a subfolder. All of them
 * share one Walk, whose stack of open ancestors breaks loops. Failures below the root become
 * entries and the walk goes on.
 */
#include "platform/folder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace wavtwin {

namespace {

namespace fs = std::filesystem;

// Device and inode together identify a folder whatever path or link led to it; an inode number
// alone repeats across file systems.
struct FolderId {
  dev_t dev;
  ino_t ino;
  bool operator==(const FolderId&) const = default;
};

struct Walk {
  const std::function<bool(const std::string&)>& wanted;
  std::string root;             // as given, for building paths to open
  std::string canonical_root;   // for telling whether a link stays inside
  std::vector<FolderId> below;  // the folders being walked, outermost first
  std::vector<FolderEntry> entries;
};

std::string joined(const std::string& a, const std::string& b) {
  // An empty first part adds no slash, so names directly in the root stay relative: "" and "x"
  // give "x", "x" and "y" give "x/y".
  return a.empty() ? b : a + "/" + b;
}

void add(Walk& walk, FolderEntry::Kind kind, const std::string& path, std::string why) {
  walk.entries.push_back({kind, path, 0, std::move(why)});
}

const char* special_kind(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "not a regular file";
}

bool inside(const std::string& canonical, const std::string& canonical_root) {
  if (canonical == canonical_root) return true;
  // The slash at the end keeps a sibling out: with root /data/set, /data/set2/x does not begin
  // with /data/set/. The root "/" already ends in one.
  const std::string prefix = canonical_root == "/" ? "/" : canonical_root + "/";
  return canonical.compare(0, prefix.size(), prefix) == 0;
}

void walk_folder(Walk& walk, const std::string& path, const struct stat& st);

// One name in a folder: `st` is what it is after any link was followed.
void walk_found(Walk& walk, const std::string& path, const std::string& name,
                const struct stat& st) {
  if (S_ISDIR(st.st_mode)) {
    walk_folder(walk, path, st);
  } else if (S_ISREG(st.st_mode)) {
    // `wanted` sees the bare name, not the path; a regular file it turns down leaves no entry.
    if (walk.wanted(name)) {
      walk.entries.push_back(
          {FolderEntry::Kind::file, path, static_cast<std::uint64_t>(st.st_size), ""});
    }
  } else {
    add(walk, FolderEntry::Kind::skipped, path,
        std::string(special_kind(st.st_mode)) + ", skipped");
  }
}

void walk_link(Walk& walk, const std::string& path, const std::string& name) {
  const std::string full = joined(walk.root, path);
  std::error_code error;
  // Resolves the whole chain of links and fails if the target does not exist, which is how broken
  // links are found.
  const fs::path target = fs::canonical(full, error);
  if (error) {
    // canonical reports ELOOP for a link that leads back into itself.
    add(walk, FolderEntry::Kind::trouble, path,
        error.value() == ELOOP ? "symbolic link loop, not followed"
                               : "broken symbolic link: " + error.message());
    return;
  }
  if (!inside(target.string(), walk.canonical_root)) {
    add(walk, FolderEntry::Kind::skipped, path,
        "symbolic link leading out of the folder, not followed");
    return;
  }
  struct stat st {};
  if (stat(full.c_str(), &st) != 0) {
    add(walk, FolderEntry::Kind::trouble, path,
        std::string("cannot read: ") + std::strerror(errno));
    return;
  }
  // Path and name stay the link's own, so `wanted` judges the link's name, not its target's.
  walk_found(walk, path, name, st);
}

void walk_folder(Walk& walk, const std::string& path, const struct stat& st) {
  const FolderId id{st.st_dev, st.st_ino};
  // Only ancestors count. A link a/up to the root finds the root's id here and stops; a link b
  // beside a, leading to a, is walked as well, so a's files appear under both names.
  if (std::find(walk.below.begin(), walk.below.end(), id) != walk.below.end()) {
    add(walk, FolderEntry::Kind::trouble, path,
        "symbolic link loop (a folder that holds it), not followed");
    return;
  }
  const std::string full = path.empty() ? walk.root : joined(walk.root, path);
  DIR* dir = opendir(full.c_str());
  if (dir == nullptr) {
    add(walk, FolderEntry::Kind::trouble, path,
        std::string("cannot read folder: ") + std::strerror(errno));
    return;
  }
  // Names are collected and the folder closed before going down, so a deep tree does not hold a
  // descriptor open per level.
  std::vector<std::string> names;
  // readdir returns null both at the end and on an error; only errno tells them apart, so it is
  // cleared before each call.
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
    errno = 0;
  }
  // Saved at once, since closedir may change errno.
  const int read_error = errno;
  closedir(dir);
  // No return here: the names read before the error are still walked.
  if (read_error != 0) {
    add(walk, FolderEntry::Kind::trouble, path,
        std::string("cannot read folder: ") + std::strerror(read_error));
  }

  walk.below.push_back(id);
  for (const std::string& name : names) {
    const std::string child = joined(path, name);
    const std::string child_full = joined(walk.root, child);
    struct stat child_st {};
    // lstat describes the link itself; stat would follow it and walk_link would never be reached.
    if (lstat(child_full.c_str(), &child_st) != 0) {
      add(walk, FolderEntry::Kind::trouble, child,
          std::string("cannot read: ") + std::strerror(errno));
    } else if (S_ISLNK(child_st.st_mode)) {
      walk_link(walk, child, name);
    } else {
      walk_found(walk, child, name, child_st);
    }
  }
  walk.below.pop_back();
}

}  // namespace

std::vector<FolderEntry> walk_folder_tree(const std::string& root,
                                          const std::function<bool(const std::string&)>& wanted) {
  Walk walk{wanted, root.empty() ? "." : root, "", {}, {}};
  std::error_code error;
  walk.canonical_root = fs::canonical(walk.root, error).string();
  struct stat st {};
  // stat runs only if canonical succeeded, so the message below takes errno only when stat set it.
  if (error || stat(walk.root.c_str(), &st) != 0) {
    add(walk, FolderEntry::Kind::trouble, "",
        "cannot read folder: " + (error ? error.message() : std::string(std::strerror(errno))));
    return walk.entries;
  }
  if (!S_ISDIR(st.st_mode)) {
    add(walk, FolderEntry::Kind::trouble, "", "not a folder");
    return walk.entries;
  }
  walk_folder(walk, "", st);
  return walk.entries;
}

bool backslash_separates_parts() { return false; }

}  // namespace wavtwin
