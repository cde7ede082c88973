#include "cli/command_line.h"

#include <gtest/gtest.h>

namespace {

using Action = CommandLine::Action;

TEST(CommandLine, OperandsOptionsAndErrors) {
  const struct {
    std::vector<std::string> args;
    Action action;
    std::string file1, file2, error;
  } cases[] = {
      {{"a.wav", "b.wav"}, Action::compare, "a.wav", "b.wav", ""},
      {{"", "b.wav"}, Action::compare, "", "b.wav", ""},
      {{"", ""}, Action::compare, "", "", ""},
      {{"--", "-a.wav", "--help"}, Action::compare, "-a.wav", "--help", ""},
      {{"-", "b.wav"}, Action::compare, "-", "b.wav", ""},
      {{"a.wav", "--help", "b.wav"}, Action::help, "", "", ""},
      {{"--version"}, Action::version, "", "", ""},
      {{}, Action::usage_error, "", "", "missing operands"},
      {{"a.wav"}, Action::usage_error, "", "", "missing operand after 'a.wav'"},
      {{"a", "b", "c"}, Action::usage_error, "", "", "extra operand 'c'"},
      {{"-x", "a", "b"}, Action::usage_error, "", "", "unrecognized option '-x'"},
      {{"--colour", "a", "b"}, Action::usage_error, "", "", "unrecognized option '--colour'"},
  };
  for (const auto& c : cases) {
    const CommandLine cl = parse_command_line(c.args);
    const std::string name = ::testing::PrintToString(c.args);
    EXPECT_EQ(cl.action, c.action) << name;
    EXPECT_EQ(cl.file1, c.file1) << name;
    EXPECT_EQ(cl.file2, c.file2) << name;
    EXPECT_EQ(cl.error, c.error) << name;
  }
}

}  // namespace
