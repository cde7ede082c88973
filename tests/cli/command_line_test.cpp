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

namespace {

TEST(CommandLine, NoProgressTurnsTheMeterOffWhereverItStands) {
  EXPECT_TRUE(parse_command_line({"a.wav", "b.wav"}).progress);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--no-progress", "a.wav", "b.wav"},
        std::vector<std::string>{"a.wav", "--no-progress", "b.wav", "--json"}}) {
    const CommandLine cl = parse_command_line(args);
    EXPECT_EQ(cl.action, Action::compare);
    EXPECT_FALSE(cl.progress);
    EXPECT_EQ(cl.file2, "b.wav");
  }
  // After "--" it is a file name.
  const CommandLine named = parse_command_line({"--", "--no-progress", "b.wav"});
  EXPECT_TRUE(named.progress);
  EXPECT_EQ(named.file1, "--no-progress");
}

}  // namespace
