/*
 * Turns the argument list into a CommandLine in one pass: options set its fields, and everything
 * else is collected as operands. Checks that need the whole line, such as which options go
 * together and how many operands there are, wait until the loop has ended, and those for checking
 * files alone are made in a function of their own. A mistake comes back as a fresh CommandLine
 * that holds the reason in its error. The help and version options return at once, so nothing
 * after them is looked at.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace wavtwin {

namespace {

constexpr const char* html_option = "--html";
constexpr const char* against_option = "--against";

// The largest -j that is taken: far more threads than any machine has cores
// would only cost memory.
constexpr unsigned most_jobs = 1024;

bool starts_with(const std::string& text, const std::string& prefix) {
  // compare stops at the end of the text, so a text shorter than the prefix is simply unequal.
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Whether "--json" stands among the options, so that even a refused command
// line can answer a script in the form it asked for.
bool asks_for_json(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    // After "--" a "--json" is an operand, not an option.
    if (args[i] == "--") return false;
    if (args[i] == "--json") return true;
    // In "--html --json" the second word is the report's name and must not count as a request.
    // Forms such as "--html=x" are a single argument and need no skip. A new option that takes a
    // separate argument belongs in this list too.
    if (args[i] == html_option || args[i] == against_option || args[i] == "-j" ||
        args[i] == "--jobs") {
      ++i;  // its argument
    }
  }
  return false;
}

CommandLine refused(const std::vector<std::string>& args, std::string why) {
  // Starts afresh, so that no half-parsed settings go out with the error. The arguments are
  // scanned again because "--json" may stand after the one that was refused.
  CommandLine cl;
  cl.json = asks_for_json(args);
  cl.error = std::move(why);
  return cl;
}

// The N of -j N: a whole number from 1 to most_jobs, digits only.
std::optional<std::string> parse_jobs(const std::string& text, CommandLine& cl) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
    return "invalid number of jobs '" + text + "'";
  }
  // Leading zeros go before the digits are counted, so "0008" becomes "8". For "000" the search
  // finds nothing, min turns that into the text's length, and the empty rest is reported as less
  // than 1.
  const std::string digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
  if (digits.empty()) return std::string("the number of jobs must be at least 1");
  // The length is tested first, so stoul gets at most four digits and cannot overflow: "10000"
  // fails on length, "1025" on value.
  if (digits.size() > 4 || std::stoul(digits) > most_jobs) {
    return "the number of jobs must be at most " + std::to_string(most_jobs);
  }
  cl.jobs = static_cast<unsigned>(std::stoul(digits));
  return std::nullopt;
}

// The rest of a command line of --verify or --fingerprint: files and
// folders, any number of them, or one folder with --against.
CommandLine checking_alone(const std::vector<std::string>& args, CommandLine& cl,
                           std::vector<std::string>& operands) {
  // Past this line a list to check against implies verifying, so the later tests of it need not
  // ask again.
  if (cl.against && !cl.verify) return refused(args, "option '--against' needs '--verify'");
  if (cl.verify && cl.fingerprint) {
    return refused(args, "options '--verify' and '--fingerprint' exclude each other");
  }
  if (cl.recursive) return refused(args, "option '--recursive' is not for checking files alone");
  if (cl.verbose) return refused(args, "option '--verbose' needs '--recursive'");
  if (cl.fingerprint && (cl.json || cl.html_report)) {
    return refused(args, "option '--fingerprint' writes its list only, no report");
  }
  if (cl.against && cl.against->empty())
    return refused(args, "the list given to '--against' is empty");
  if (operands.empty()) return refused(args, "missing operands");
  if (cl.against && operands.size() > 1) {
    return refused(args, "with '--against', one folder only: extra operand '" + operands[1] + "'");
  }
  // The action is the same as for a pair; the operands go into paths here, while file1 and file2
  // stay unset.
  cl.action = CommandLine::Action::compare;
  cl.paths = std::move(operands);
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
    } else if (!options_ended && (arg == "-a" || arg == "--any-format")) {
      cl.any_format = true;
    } else if (!options_ended && arg == "--no-progress") {
      cl.progress = false;
    } else if (!options_ended && arg == html_option) {
      if (i + 1 == args.size()) return refused(args, "option '--html' requires an argument");
      // The next argument is taken whatever it looks like, even when it begins with a dash.
      cl.html_report = args[++i];
    } else if (!options_ended && starts_with(arg, std::string(html_option) + "=")) {
      // "--html=" gives an empty name here, which is refused after the loop together with an empty
      // separate argument.
      cl.html_report = arg.substr(std::char_traits<char>::length(html_option) + 1);
    } else if (!options_ended && (arg == "-r" || arg == "--recursive")) {
      cl.recursive = true;
    } else if (!options_ended && (arg == "--verify" || arg == "--fingerprint")) {
      (arg == "--verify" ? cl.verify : cl.fingerprint) = true;
    } else if (!options_ended && arg == against_option) {
      if (i + 1 == args.size()) return refused(args, "option '--against' requires an argument");
      cl.against = args[++i];
    } else if (!options_ended && starts_with(arg, std::string(against_option) + "=")) {
      cl.against = arg.substr(std::char_traits<char>::length(against_option) + 1);
    } else if (!options_ended && arg == "--verbose") {
      cl.verbose = true;
    } else if (!options_ended && (arg == "-j" || arg == "--jobs")) {
      if (i + 1 == args.size()) return refused(args, "option '" + arg + "' requires an argument");
      if (auto why = parse_jobs(args[++i], cl)) return refused(args, *why);
    } else if (!options_ended && (starts_with(arg, "-j") || starts_with(arg, "--jobs="))) {
      // The second character tells the forms apart: "-j8" loses 2 characters and "--jobs=8" loses
      // 7, both leaving "8". A bare "-j" was caught by the branch above.
      if (auto why = parse_jobs(arg.substr(arg[1] == 'j' ? 2 : 7), cl)) return refused(args, *why);
    } else if (!options_ended && arg.size() > 1 && arg[0] == '-') {
      // This has to follow the known options, or it would refuse them. A lone "-" is too short for
      // it and becomes an operand.
      return refused(args, "unrecognized option '" + arg + "'");
    } else {
      operands.push_back(arg);
    }
  }
  if (cl.html_report && cl.html_report->empty()) {
    return refused(args, "the report file name given to '--html' is empty");
  }
  // This must come before the checks below, which tie -j to --recursive and want exactly two
  // operands; neither holds when files are checked alone.
  if (cl.verify || cl.fingerprint || cl.against) return checking_alone(args, cl, operands);
  if (!cl.recursive && cl.jobs) return refused(args, "option '-j' needs '--recursive'");
  if (!cl.recursive && cl.verbose) return refused(args, "option '--verbose' needs '--recursive'");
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
