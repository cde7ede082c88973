// The command lines of --verify, --fingerprint and --against: what each
// one takes, and the refusals, in one table; a build without decode/
// refuses both options by name, as it refuses --any-format.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "cli/command_line.h"

using namespace wavtwin;

namespace {

using Action = CommandLine::Action;

// The rows below fill these fields by position and leave out the tail that keeps its defaults. A
// new field belongs at the end, since one put in the middle would shift the values of the rows
// that reach past it.
struct Case {
  const char* name;
  std::vector<std::string> args;
  std::string error{};  // empty: the line is taken
  std::vector<std::string> paths{};
  bool verify = false;
  bool fingerprint = false;
  std::optional<std::string> against{};
  std::optional<unsigned> jobs{};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// A failure then shows the row's name in place of a dump of its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class VerifyCommandLine : public testing::TestWithParam<Case> {};

TEST_P(VerifyCommandLine, AsDocumented) {
  const Case& c = GetParam();
  const CommandLine cl = parse_command_line(c.args);
  EXPECT_EQ(cl.error, c.error);
  // A line that is taken has the action compare, even for --verify and --fingerprint; the flags
  // checked below tell the modes apart.
  EXPECT_EQ(cl.action, c.error.empty() ? Action::compare : Action::usage_error);
  // For a refused line the message and the action are the result. The values that such a row gives
  // for verify or fingerprint are not compared.
  if (!c.error.empty()) return;
  EXPECT_EQ(cl.paths, c.paths);
  EXPECT_EQ(cl.verify, c.verify);
  EXPECT_EQ(cl.fingerprint, c.fingerprint);
  EXPECT_EQ(cl.against, c.against);
  EXPECT_EQ(cl.jobs, c.jobs);
}

// Values that stand before a wanted field are written out: verify_many_with_jobs gives false and
// {} to reach jobs with 4u. The two rows "against" and "against_joined" expect the same result
// from both spellings of the option and from either order of the options.
const Case cases[] = {
    {"verify_one_file", {"--verify", "a.flac"}, "", {"a.flac"}, true},
    {"verify_many_with_jobs",
     {"--verify", "-j", "4", "d", "a.wav", "e"},
     "",
     {"d", "a.wav", "e"},
     true,
     false,
     {},
     4u},
    {"fingerprint", {"--fingerprint", "d"}, "", {"d"}, false, true},
    {"against", {"--verify", "--against", "l.ffp", "d"}, "", {"d"}, true, false, "l.ffp"},
    {"against_joined", {"--against=l.ffp", "--verify", "d"}, "", {"d"}, true, false, "l.ffp"},
    {"verify_no_operand", {"--verify"}, "missing operands", {}, true},
    {"against_two_folders",
     {"--verify", "--against", "l.ffp", "d", "e"},
     "with '--against', one folder only: extra operand 'e'",
     {},
     true},
    {"against_without_verify",
     {"--fingerprint", "--against", "l.ffp", "d"},
     "option '--against' needs '--verify'",
     {},
     false,
     true},
    {"against_without_list",
     {"--verify", "d", "--against"},
     "option '--against' requires an argument",
     {},
     true},
    {"verify_and_fingerprint",
     {"--verify", "--fingerprint", "d"},
     "options '--verify' and '--fingerprint' exclude each other",
     {},
     true},
    {"verify_recursive",
     {"--verify", "-r", "d"},
     "option '--recursive' is not for checking files alone",
     {},
     true},
    {"fingerprint_json",
     {"--fingerprint", "--json", "d"},
     "option '--fingerprint' writes its list only, no report",
     {},
     false,
     true},
};

// The row's name becomes part of the test's name, so it must be unique in the table and hold
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Table, VerifyCommandLine, testing::ValuesIn(cases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
