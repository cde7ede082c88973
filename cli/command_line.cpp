#include "cli/command_line.h"

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine cl;
  std::vector<std::string> operands;
  bool options_ended = false;
  for (const std::string& arg : args) {
    if (!options_ended && arg == "--") {
      options_ended = true;
    } else if (!options_ended && arg == "--help") {
      cl.action = CommandLine::Action::help;
      return cl;
    } else if (!options_ended && arg == "--version") {
      cl.action = CommandLine::Action::version;
      return cl;
    } else if (!options_ended && arg.size() > 1 && arg[0] == '-') {
      cl.error = "unrecognized option '" + arg + "'";
      return cl;
    } else {
      operands.push_back(arg);
    }
  }
  if (operands.size() < 2) {
    cl.error =
        operands.empty() ? "missing operands" : "missing operand after '" + operands[0] + "'";
    return cl;
  }
  if (operands.size() > 2) {
    cl.error = "extra operand '" + operands[2] + "'";
    return cl;
  }
  cl.action = CommandLine::Action::compare;
  cl.file1 = operands[0];
  cl.file2 = operands[1];
  return cl;
}
