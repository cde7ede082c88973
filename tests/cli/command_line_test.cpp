// Every command line that parse_command_line must tell apart, in one table:
// the operands, the options for the reports, and the refusals.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace wavtwin;

namespace {

using Action = CommandLine::Action;

// One row of the table below. Rows fill it by position, and the fields with defaults let a row
// stop after the last value that matters: {"both_operands_empty", {"", ""}, Action::compare}
// expects no JSON, no report, two empty names and no error. File1, file2 and error are all
// strings, so swapping them would still compile and quietly change what the rows expect.
struct Case {
  const char* name;
  // What follows the program's name; the name itself is not part of it, so the first element is
  // already an option or an operand.
  std::vector<std::string> args;
  Action action;
  // Expected even for a refused line, since a refusal may have to be told in JSON: {"--json", "a"}
  // is a usage error with json true. The flag must also be found after the mistake, as in
  // {"--bogus", "--json", "a", "b"}.
  bool json = false;
  // Without a value, no report is expected. That differs from an empty name, which "--html=" gives
  // and which is refused.
  std::optional<std::string> html{};
  // Both names stay empty unless the action is compare: {"a.wav"} is refused with file1 "", and
  // its operand appears in the message alone.
  std::string file1{};
  std::string file2{};
  // The whole message, compared exactly, so a change of wording in the parser has to be made here
  // too. It is empty whenever the line is not refused.
  std::string error{};
  // Being last, it makes a row that sets it spell out the fields before, including the empty
  // error.
  bool any_format = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing row would be shown as raw bytes instead of its name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ParseCommandLine : public testing::TestWithParam<Case> {};

// Runs once for each row and compares the fields a row left at their defaults as well, so an
// accepted line must also carry no error. EXPECT rather than ASSERT shows all the mismatches of a
// row at once. Recursive, jobs, verbose and progress are not compared here; the tests after the
// table look at those.
TEST_P(ParseCommandLine, AsDocumented) {
  const Case& c = GetParam();
  const CommandLine cl = parse_command_line(c.args);
  EXPECT_EQ(cl.action, c.action);
  EXPECT_EQ(cl.json, c.json);
  EXPECT_EQ(cl.html_report, c.html);
  EXPECT_EQ(cl.file1, c.file1);
  EXPECT_EQ(cl.file2, c.file2);
  EXPECT_EQ(cl.error, c.error);
  EXPECT_EQ(cl.any_format, c.any_format);
}

// Several rows give one word in different roles: "--json" is an option when it stands alone, the
// report's name right after "--html", and an operand after "--". The job counts probe the limits:
// "00" is zero in another spelling, 1025 is one too many, and 99999999999999999999 does not fit in
// 64 bits yet must get the same message as 1025 rather than wrap round.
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
    // Comparing by decoded samples.
    {"any_format_short", {"-a", "a", "b"}, Action::compare, false, {}, "a", "b", "", true},
    {"any_format_long_among_operands",
     {"a", "--any-format", "b", "--json"},
     Action::compare,
     true,
     {},
     "a",
     "b",
     "",
     true},
    {"any_format_after_double_dash_is_a_name",
     {"--", "-a", "b"},
     Action::compare,
     false,
     {},
     "-a",
     "b",
     "",
     false},
    {"any_format_with_recursive",
     {"-r", "-a", "d1", "d2"},
     Action::compare,
     false,
     {},
     "d1",
     "d2",
     "",
     true},
    // The folder mode's options and their refusals.
    {"jobs_without_recursive",
     {"-j", "2", "a", "b"},
     Action::usage_error,
     false,
     {},
     "",
     "",
     "option '-j' needs '--recursive'"},
    {"verbose_without_recursive",
     {"--verbose", "a", "b"},
     Action::usage_error,
     false,
     {},
     "",
     "",
     "option '--verbose' needs '--recursive'"},
    {"no_jobs",
     {"-r", "-j", "0", "a", "b"},
     Action::usage_error,
     false,
     {},
     "",
     "",
     "the number of jobs must be at least 1"},
    {"no_jobs_joined",
     {"-r", "-j00", "a", "b"},
     Action::usage_error,
     false,
     {},
     "",
     "",
     "the number of jobs must be at least 1"},
    {"jobs_not_a_number",
     {"-r", "-jx", "a", "b"},
     Action::usage_error,
     false,
     {},
     "",
     "",
     "invalid number of jobs 'x'"},
    {"jobs_negative",
     {"-r", "--jobs=-3", "a", "b"},
     Action::usage_error,
     false,
     {},
     "",
     "",
     "invalid number of jobs '-3'"},
    {"jobs_empty",
     {"-r", "--jobs=", "a", "b"},
     Action::usage_error,
     false,
     {},
     "",
     "",
     "invalid number of jobs ''"},
    {"jobs_too_many",
     {"-r", "-j", "1025", "a", "b"},
     Action::usage_error,
     false,
     {},
     "",
     "",
     "the number of jobs must be at most 1024"},
    {"jobs_overflowing",
     {"-r", "-j99999999999999999999", "a", "b"},
     Action::usage_error,
     false,
     {},
     "",
     "",
     "the number of jobs must be at most 1024"},
    {"jobs_without_argument",
     {"-r", "a", "b", "-j"},
     Action::usage_error,
     false,
     {},
     "",
     "",
     "option '-j' requires an argument"},
    {"recursive_one_operand",
     {"-r", "a"},
     Action::usage_error,
     false,
     {},
     "",
     "",
     "missing operand after 'a'"},
    {"recursive_three_operands",
     {"-r", "a", "b", "c"},
     Action::usage_error,
     false,
     {},
     "",
     "",
     "extra operand 'c'"},
    {"recursive", {"-r", "d1", "d2"}, Action::compare, false, {}, "d1", "d2"},
    {"recursive_among_operands",
     {"d1", "--recursive", "d2", "--no-progress"},
     Action::compare,
     false,
     {},
     "d1",
     "d2"},
    {"recursive_after_double_dash", {"--", "-r", "b"}, Action::compare, false, {}, "-r", "b"},
};

INSTANTIATE_TEST_SUITE_P(Table, ParseCommandLine, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& param_info) {
                           // Becomes the end of the test's name, as in
                           // Table/ParseCommandLine.AsDocumented/two_operands. GoogleTest accepts
                           // only letters, digits and underscores here and wants each name once,
                           // so a new row needs a unique name of that form.
                           return std::string(param_info.param.name);
                         });

// The folder options and the number of jobs in each of its spellings.
TEST(CommandLine, RecursiveOptions) {
  // Accepted lines only; the refusals are in the table above. "--jobs=12" before "--recursive"
  // passes while "-j 2" without it is refused, so the parser can judge that need only after
  // reading all the arguments. "--no-progress", unlike "--verbose", is accepted without
  // "--recursive".
  const struct {
    std::vector<std::string> args;
    bool recursive;
    // Empty when no number was given, which keeps "not asked" apart from an explicit 1.
    std::optional<unsigned> jobs;
    bool verbose, no_progress, json;
  } folder_cases[] = {
      {{"a", "b"}, false, std::nullopt, false, false, false},
      {{"-r", "a", "b"}, true, std::nullopt, false, false, false},
      {{"-r", "-j", "4", "a", "b"}, true, 4u, false, false, false},
      {{"-r", "-j3", "a", "b"}, true, 3u, false, false, false},
      {{"--jobs=12", "--recursive", "a", "b"}, true, 12u, false, false, false},
      {{"--jobs", "07", "-r", "a", "b"}, true, 7u, false, false, false},
      {{"-r", "-j1", "-j2", "a", "b"}, true, 2u, false, false, false},  // the last one counts
      {{"-r", "--verbose", "--no-progress", "--json", "a", "b"},
       true,
       std::nullopt,
       true,
       true,
       true},
      {{"--no-progress", "a", "b"}, false, std::nullopt, false, true, false},
  };
  for (const auto& c : folder_cases) {
    const CommandLine cl = parse_command_line(c.args);
    // These rows have no names, so the printed arguments tell which one failed.
    const std::string name = ::testing::PrintToString(c.args);
    // The parser's message is added because an unexpected refusal explains itself there.
    EXPECT_EQ(cl.action, Action::compare) << name << cl.error;
    EXPECT_EQ(cl.recursive, c.recursive) << name;
    EXPECT_EQ(cl.jobs, c.jobs) << name;
    EXPECT_EQ(cl.verbose, c.verbose) << name;
    // The row holds the option as given, the result its opposite, hence the negation.
    EXPECT_EQ(cl.progress, !c.no_progress) << name;
    EXPECT_EQ(cl.json, c.json) << name;
  }
  // A refused folder command line still answers in JSON when asked to, even
  // with -j's argument between.
  EXPECT_TRUE(parse_command_line({"-r", "-j", "0", "--json", "a", "b"}).json);
}

TEST(CommandLine, NoProgressTurnsTheMeterOffWhereverItStands) {
  EXPECT_TRUE(parse_command_line({"a.wav", "b.wav"}).progress);
  // The element type is written out because a range-for cannot deduce one from bare nested braces.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--no-progress", "a.wav", "b.wav"},
        std::vector<std::string>{"a.wav", "--no-progress", "b.wav", "--json"}}) {
    const CommandLine cl = parse_command_line(args);
    EXPECT_EQ(cl.action, Action::compare);
    EXPECT_FALSE(cl.progress);
    // Shows that the option was taken out of the operands: counted as one, it would have pushed
    // "b.wav" out of second place.
    EXPECT_EQ(cl.file2, "b.wav");
  }
  // After "--" it is a file name.
  const CommandLine named = parse_command_line({"--", "--no-progress", "b.wav"});
  EXPECT_TRUE(named.progress);
  // The flag alone would also stay true if the word were dropped; finding it as the first name
  // shows that it was kept as an operand.
  EXPECT_EQ(named.file1, "--no-progress");
}

}  // namespace
