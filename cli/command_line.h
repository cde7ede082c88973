// The options and operands of wavtwin-cli, parsed the GNU way: options may
// come anywhere before "--", and an empty operand is an empty file name.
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
  std::optional<std::string> html_report;  // --html FILE: also write the HTML report there
  std::string error;                       // why the command line was refused
};

CommandLine parse_command_line(const std::vector<std::string>& args);

}  // namespace wavtwin
