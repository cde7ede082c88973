// One folder tree, walked for the recordings in it. Nothing stops the walk
// but the end of the tree: what cannot be read, what is not followed and
// what is not a file is kept as an entry of its own, so that it can be
// reported in its place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wavtwin {

struct TreeEntry {
  enum class Kind {
    recording,  // a regular file whose name ends in one of the suffixes
    skipped,    // not compared on purpose: a special file, a link leading out of the tree
    trouble,    // could not be walked: an unreadable folder, a link loop, a broken link
  };
  Kind kind = Kind::recording;
  std::string path;         // relative to the root, '/' between the parts; "" for the root itself
  std::uint64_t bytes = 0;  // the size of a recording
  std::string why;          // for skipped and trouble
};

struct WalkRules {
  // Name endings that make a file a recording, compared without regard to
  // ASCII case. More formats would add theirs here.
  std::vector<std::string> suffixes{".wav"};
};

// With --any-format: the endings of the containers that libsndfile reads
// and that hold lossless samples.
std::vector<std::string> any_format_suffixes();

// Whether `name` ends in one of the rules' suffixes.
bool is_recording_name(const std::string& name, const WalkRules& rules);

// The name of a file under a root as given: "DIR/" and "DIR" both give
// "DIR/x.wav", as a shell's completion would.
std::string in_folder(const std::string& root, const std::string& path);

// Every entry under `root`, sorted by path byte by byte. Symbolic links are
// followed when what they lead to lies inside the root; a folder met again
// below itself is a loop and is not entered twice.
std::vector<TreeEntry> walk_tree(const std::string& root, const WalkRules& rules);

}  // namespace wavtwin
