// The report options on the command line, beside the options and operands
// that were there before them.

#include <gtest/gtest.h>

#include "cli/command_line.h"

namespace {

using Action = CommandLine::Action;

// One command line and the whole outcome expected of it. For a refused line, json still matters:
// it tells whether the option had been recognised, while file1 and file2 are left empty and go
// unchecked.
struct OptionCase {
  const char* name;
  std::vector<std::string> args;
  Action action;
  bool json;
  // Empty when no report was asked for, which is not the same as a report with an empty name.
  std::optional<std::string> html;
  std::string file1;
  std::string file2;
  // Empty unless the action is usage_error; the wording is compared in full.
  std::string error;
};

// GoogleTest finds this overload by argument type and prints the case's name in failures instead
// of its raw bytes.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class ReportOptions : public testing::TestWithParam<OptionCase> {};

TEST_P(ReportOptions, ParseAsDocumented) {
  const OptionCase& c = GetParam();
  const CommandLine cl = parse_command_line(c.args);
  EXPECT_EQ(cl.action, c.action);
  EXPECT_EQ(cl.json, c.json);
  EXPECT_EQ(cl.html_report, c.html);
  // Operands count only for a comparison, so what the parser leaves in them after an error or a
  // help request is not pinned down.
  if (c.action == Action::compare) {
    EXPECT_EQ(cl.file1, c.file1);
    EXPECT_EQ(cl.file2, c.file2);
  }
  EXPECT_EQ(cl.error, c.error);
}

// The cases turn on which word claims which. In "--html --json a b" the option takes the next word
// as its file name, so json stays false and the report is named "--json". After "--", the word
// "--json" is an operand, so "a -- --json c" has three operands and 'c' is the extra one. An
// unknown option does not hide a later "--json": "--bogus --json a b" is refused with json true.
INSTANTIATE_TEST_SUITE_P(
    Table, ReportOptions,
    testing::Values(
        OptionCase{"json_first", {"--json", "a", "b"}, Action::compare, true, {}, "a", "b", ""},
        OptionCase{"json_last", {"a", "b", "--json"}, Action::compare, true, {}, "a", "b", ""},
        OptionCase{"html_separate",
                   {"--html", "r.html", "a", "b"},
                   Action::compare,
                   false,
                   "r.html",
                   "a",
                   "b",
                   ""},
        OptionCase{"html_joined",
                   {"a", "--html=r.html", "b"},
                   Action::compare,
                   false,
                   "r.html",
                   "a",
                   "b",
                   ""},
        OptionCase{"html_takes_a_dash_name",
                   {"--html", "--json", "a", "b"},
                   Action::compare,
                   false,
                   "--json",
                   "a",
                   "b",
                   ""},
        OptionCase{
            "both", {"--json", "--html", "r", "a", "b"}, Action::compare, true, "r", "a", "b", ""},
        OptionCase{"after_double_dash_operands",
                   {"--", "--json", "b"},
                   Action::compare,
                   false,
                   {},
                   "--json",
                   "b",
                   ""},
        OptionCase{
            "empty_operands_stay_names", {"--json", "", ""}, Action::compare, true, {}, "", "", ""},
        OptionCase{"html_without_argument",
                   {"a", "b", "--html"},
                   Action::usage_error,
                   false,
                   {},
                   "",
                   "",
                   "option '--html' requires an argument"},
        OptionCase{"html_empty_argument",
                   {"--html=", "a", "b"},
                   Action::usage_error,
                   false,
                   {},
                   "",
                   "",
                   "the report file name given to '--html' is empty"},
        OptionCase{"json_refused_keeps_json",
                   {"--json", "a"},
                   Action::usage_error,
                   true,
                   {},
                   "",
                   "",
                   "missing operand after 'a'"},
        OptionCase{"json_after_bad_option",
                   {"--bogus", "--json", "a", "b"},
                   Action::usage_error,
                   true,
                   {},
                   "",
                   "",
                   "unrecognized option '--bogus'"},
        OptionCase{"json_as_html_argument_not_json",
                   {"--html", "--json", "a"},
                   Action::usage_error,
                   false,
                   {},
                   "",
                   "",
                   "missing operand after 'a'"},
        OptionCase{"json_after_double_dash_not_json",
                   {"a", "--", "--json", "c"},
                   Action::usage_error,
                   false,
                   {},
                   "",
                   "",
                   "extra operand 'c'"},
        OptionCase{"help_wins", {"--json", "--help"}, Action::help, true, {}, "", "", ""}),
    [](const testing::TestParamInfo<OptionCase>& param_info) {
      // The name becomes part of the test's name, so it must be unique in the table and made of
      // letters, digits and underscores.
      return std::string(param_info.param.name);
    });

}  // namespace
