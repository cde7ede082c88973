// The folder walk on Windows: folders listed with FindFirstFileExW, and a
// reparse point (a symbolic link or a junction) treated as a symbolic link
// is on Linux: followed when what it leads to lies inside the root.

#include "platform/folder.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>

#include "platform/file.h"
#include "platform/win32/utf16.h"

namespace wavtwin {

namespace {

namespace fs = std::filesystem;

struct Walk {
  const std::function<bool(const std::string&)>& wanted;
  std::string root;                 // as given, for building paths to open
  std::wstring canonical_root;      // for telling whether a link stays inside
  std::vector<std::wstring> below;  // the folders being walked, outermost first
  std::vector<FolderEntry> entries;
};

std::string joined(const std::string& a, const std::string& b) {
  return a.empty() ? b : a + "/" + b;
}

void add(Walk& walk, FolderEntry::Kind kind, const std::string& path, std::string why) {
  walk.entries.push_back({kind, path, 0, std::move(why)});
}

// The path with every link resolved, in the system's own spelling; empty
// and `error` set when it leads nowhere.
std::wstring canonical(const std::string& utf8, std::error_code& error) {
  return fs::canonical(fs::path(utf16_from_utf8(utf8)), error).wstring();
}

// Names on Windows match in any case, compared as the file system compares
// them (kernel32's own, so that no window-system library is loaded for it).
bool same_name(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool inside(const std::wstring& canonical_path, const std::wstring& canonical_root) {
  std::wstring root = canonical_root;
  if (same_name(canonical_path, root)) return true;
  if (root.empty() || (root.back() != L'\\' && root.back() != L'/')) root += L'\\';
  return canonical_path.size() >= root.size() &&
         same_name(std::wstring_view(canonical_path).substr(0, root.size()), root);
}

void walk_folder(Walk& walk, const std::string& path);

void walk_found(Walk& walk, const std::string& path, const std::string& name, DWORD attributes,
                std::uint64_t bytes) {
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    walk_folder(walk, path);
  } else if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
    add(walk, FolderEntry::Kind::skipped, path, "a device, skipped");
  } else if (walk.wanted(name)) {
    walk.entries.push_back({FolderEntry::Kind::file, path, bytes, ""});
  }
}

void walk_link(Walk& walk, const std::string& path, const std::string& name) {
  const std::string full = joined(walk.root, path);
  std::error_code error;
  const std::wstring target = canonical(full, error);
  if (error) {
    add(walk, FolderEntry::Kind::trouble, path, "broken symbolic link: " + error.message());
    return;
  }
  if (!inside(target, walk.canonical_root)) {
    add(walk, FolderEntry::Kind::skipped, path,
        "symbolic link leading out of the folder, not followed");
    return;
  }
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(utf16_from_utf8(full).c_str(), GetFileExInfoStandard, &data)) {
    add(walk, FolderEntry::Kind::trouble, path, "cannot read: " + last_error_text());
    return;
  }
  // The attributes are the link's own; its size is that of what it leads to.
  const std::uint64_t bytes =
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : fs::file_size(target, error);
  walk_found(walk, path, name, data.dwFileAttributes, error ? 0 : bytes);
}

void walk_folder(Walk& walk, const std::string& path) {
  const std::string full = path.empty() ? walk.root : joined(walk.root, path);
  std::error_code error;
  const std::wstring id = canonical(full, error);
  const auto is_id = [&id](const std::wstring& folder) { return same_name(folder, id); };
  if (!error && std::any_of(walk.below.begin(), walk.below.end(), is_id)) {
    add(walk, FolderEntry::Kind::trouble, path,
        "symbolic link loop (a folder that holds it), not followed");
    return;
  }
  struct Found {
    std::string name;
    DWORD attributes;
    std::uint64_t bytes;
  };
  std::vector<Found> found;
  WIN32_FIND_DATAW data;
  const HANDLE listing =
      FindFirstFileExW(utf16_from_utf8(full + "/*").c_str(), FindExInfoBasic, &data,
                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (listing == INVALID_HANDLE_VALUE) {
    add(walk, FolderEntry::Kind::trouble, path, "cannot read folder: " + last_error_text());
    return;
  }
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    found.push_back({utf8_from_utf16(name), data.dwFileAttributes,
                     static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow});
  } while (FindNextFileW(listing, &data));
  const DWORD list_error = GetLastError();
  FindClose(listing);
  if (list_error != ERROR_NO_MORE_FILES) {
    SetLastError(list_error);
    add(walk, FolderEntry::Kind::trouble, path, "cannot read folder: " + last_error_text());
  }

  walk.below.push_back(id);
  for (const Found& child : found) {
    const std::string child_path = joined(path, child.name);
    if ((child.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      walk_link(walk, child_path, child.name);
    } else {
      walk_found(walk, child_path, child.name, child.attributes, child.bytes);
    }
  }
  walk.below.pop_back();
}

}  // namespace

std::vector<FolderEntry> walk_folder_tree(const std::string& root,
                                          const std::function<bool(const std::string&)>& wanted) {
  Walk walk{wanted, root.empty() ? "." : root, L"", {}, {}};
  std::error_code error;
  walk.canonical_root = canonical(walk.root, error);
  if (error) {
    add(walk, FolderEntry::Kind::trouble, "", "cannot read folder: " + error.message());
    return walk.entries;
  }
  const DWORD attributes = GetFileAttributesW(utf16_from_utf8(walk.root).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    add(walk, FolderEntry::Kind::trouble, "", "cannot read folder: " + last_error_text());
    return walk.entries;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    add(walk, FolderEntry::Kind::trouble, "", "not a folder");
    return walk.entries;
  }
  walk_folder(walk, "");
  return walk.entries;
}

bool backslash_separates_parts() { return true; }

}  // namespace wavtwin
