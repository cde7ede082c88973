// Every command line that parse_command_line must tell apart, in one table:
// the operands, the options for the reports, and the refusals.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace wavtwin;

namespace {

using Action = CommandLine::Action;

struct Case {
  const char* name;
  std::vector<std::string> args;
  Action action;
  bool json = false;
  std::optional<std::string> html{};
  std::string file1{};
  std::string file2{};
  std::string error{};
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ParseCommandLine : public testing::TestWithParam<Case> {};

TEST_P(ParseCommandLine, AsDocumented) {
  const Case& c = GetParam();
  const CommandLine cl = parse_command_line(c.args);
  EXPECT_EQ(cl.action, c.action);
  EXPECT_EQ(cl.json, c.json);
  EXPECT_EQ(cl.html_report, c.html);
  EXPECT_EQ(cl.file1, c.file1);
  EXPECT_EQ(cl.file2, c.file2);
  EXPECT_EQ(cl.error, c.error);
}

const Case cases[] = {
    // Operands and the GNU options.
    {"two_operands", {"a.wav", "b.wav"}, Action::compare, false, {}, "a.wav", "b.wav"},
    {"empty_first_operand", {"", "b.wav"}, Action::compare, false, {}, "", "b.wav"},
    {"both_operands_empty", {"", ""}, Action::compare},
    {"double_dash_ends_options",
     {"--", "-a.wav", "--help"},
     Action::compare,
     false,
     {},
     "-a.wav",
     "--help"},
    {"dash_is_a_name", {"-", "b.wav"}, Action::compare, false, {}, "-", "b.wav"},
    {"help_among_operands", {"a.wav", "--help", "b.wav"}, Action::help},
    {"version", {"--version"}, Action::version},
    {"no_operands", {}, Action::usage_error, false, {}, "", "", "missing operands"},
    {"one_operand",
     {"a.wav"},
     Action::usage_error,
     false,
     {},
     "",
     "",
     "missing operand after 'a.wav'"},
    {"three_operands",
     {"a", "b", "c"},
     Action::usage_error,
     false,
     {},
     "",
     "",
     "extra operand 'c'"},
    {"short_option",
     {"-x", "a", "b"},
     Action::usage_error,
     false,
     {},
     "",
     "",
     "unrecognized option '-x'"},
    {"unknown_long_option",
     {"--colour", "a", "b"},
     Action::usage_error,
     false,
     {},
     "",
     "",
     "unrecognized option '--colour'"},
    // The options for the reports.
    {"json_first", {"--json", "a", "b"}, Action::compare, true, {}, "a", "b"},
    {"json_last", {"a", "b", "--json"}, Action::compare, true, {}, "a", "b"},
    {"html_separate", {"--html", "r.html", "a", "b"}, Action::compare, false, "r.html", "a", "b"},
    {"html_joined", {"a", "--html=r.html", "b"}, Action::compare, false, "r.html", "a", "b"},
    {"html_takes_a_dash_name",
     {"--html", "--json", "a", "b"},
     Action::compare,
     false,
     "--json",
     "a",
     "b"},
    {"both", {"--json", "--html", "r", "a", "b"}, Action::compare, true, "r", "a", "b"},
    {"after_double_dash_operands",
     {"--", "--json", "b"},
     Action::compare,
     false,
     {},
     "--json",
     "b"},
    {"empty_operands_stay_names", {"--json", "", ""}, Action::compare, true},
    {"html_without_argument",
     {"a", "b", "--html"},
     Action::usage_error,
     false,
     {},
     "",
     "",
     "option '--html' requires an argument"},
    {"html_empty_argument",
     {"--html=", "a", "b"},
     Action::usage_error,
     false,
     {},
     "",
     "",
     "the report file name given to '--html' is empty"},
    {"json_refused_keeps_json",
     {"--json", "a"},
     Action::usage_error,
     true,
     {},
     "",
     "",
     "missing operand after 'a'"},
    {"json_after_bad_option",
     {"--bogus", "--json", "a", "b"},
     Action::usage_error,
     true,
     {},
     "",
     "",
     "unrecognized option '--bogus'"},
    {"json_as_html_argument_not_json",
     {"--html", "--json", "a"},
     Action::usage_error,
     false,
     {},
     "",
     "",
     "missing operand after 'a'"},
    {"json_after_double_dash_not_json",
     {"a", "--", "--json", "c"},
     Action::usage_error,
     false,
     {},
     "",
     "",
     "extra operand 'c'"},
    {"help_wins", {"--json", "--help"}, Action::help, true},
};

INSTANTIATE_TEST_SUITE_P(Table, ParseCommandLine, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
