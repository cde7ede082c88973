#include "cli/command_line.h"

#include <utility>

namespace wavtwin {

namespace {

constexpr const char* html_option = "--html";

bool starts_with(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Whether "--json" stands among the options, so that even a refused command
// line can answer a script in the form it asked for.
bool asks_for_json(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--") return false;
    if (args[i] == "--json") return true;
    if (args[i] == html_option) ++i;  // its argument is a file name
  }
  return false;
}

CommandLine refused(const std::vector<std::string>& args, std::string why) {
  CommandLine cl;
  cl.json = asks_for_json(args);
  cl.error = std::move(why);
  return cl;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine cl;
  std::vector<std::string> operands;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options_ended && arg == "--") {
      options_ended = true;
    } else if (!options_ended && arg == "--help") {
      cl.action = CommandLine::Action::help;
      return cl;
    } else if (!options_ended && arg == "--version") {
      cl.action = CommandLine::Action::version;
      return cl;
    } else if (!options_ended && arg == "--json") {
      cl.json = true;
    } else if (!options_ended && arg == html_option) {
      if (i + 1 == args.size()) return refused(args, "option '--html' requires an argument");
      cl.html_report = args[++i];
    } else if (!options_ended && starts_with(arg, std::string(html_option) + "=")) {
      cl.html_report = arg.substr(std::char_traits<char>::length(html_option) + 1);
    } else if (!options_ended && arg.size() > 1 && arg[0] == '-') {
      return refused(args, "unrecognized option '" + arg + "'");
    } else {
      operands.push_back(arg);
    }
  }
  if (cl.html_report && cl.html_report->empty()) {
    return refused(args, "the report file name given to '--html' is empty");
  }
  if (operands.size() < 2) {
    return refused(args, operands.empty() ? "missing operands"
                                          : "missing operand after '" + operands[0] + "'");
  }
  if (operands.size() > 2) return refused(args, "extra operand '" + operands[2] + "'");
  cl.action = CommandLine::Action::compare;
  cl.file1 = operands[0];
  cl.file2 = operands[1];
  return cl;
}

}  // namespace wavtwin
