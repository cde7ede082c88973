// The options and operands of wavtwin-cli, parsed the GNU way: options may
// come anywhere before "--", and an empty operand is an empty file name.
// With --recursive the two operands are folders; with --verify and
// --fingerprint they are any number of files and folders.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace wavtwin {

struct CommandLine {
  enum class Action { compare, help, version, usage_error };
  Action action = Action::usage_error;
  std::string file1;
  std::string file2;
  bool json = false;                       // --json: the JSON document instead of the log
  bool any_format = false;                 // -a, --any-format: by decoded samples, via libsndfile
  std::optional<std::string> html_report;  // --html FILE: also write the HTML report there
  bool progress = true;                    // --no-progress turns the terminal's meter off
  bool recursive = false;                  // -r, --recursive: file1 and file2 are folders
  std::optional<unsigned> jobs;            // -j N, --jobs=N: pairs compared at once
  bool verbose = false;                    // --verbose: each differing pair's log too
  bool verify = false;                     // --verify: `paths` read whole, each checked alone
  bool fingerprint = false;                // --fingerprint: each file's audio MD5, .ffp lines
  std::optional<std::string> against;      // --against LIST: with --verify, the list to hold
  std::vector<std::string> paths;          // the files and folders of those two modes
  std::string error;                       // why the command line was refused
};

CommandLine parse_command_line(const std::vector<std::string>& args);

}  // namespace wavtwin
