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
      {{"-j", "2", "a", "b"}, Action::usage_error, "", "", "option '-j' needs '--recursive'"},
      {{"--verbose", "a", "b"},
       Action::usage_error,
       "",
       "",
       "option '--verbose' needs '--recursive'"},
      {{"-r", "-j", "0", "a", "b"},
       Action::usage_error,
       "",
       "",
       "the number of jobs must be at least 1"},
      {{"-r", "-j00", "a", "b"},
       Action::usage_error,
       "",
       "",
       "the number of jobs must be at least 1"},
      {{"-r", "-jx", "a", "b"}, Action::usage_error, "", "", "invalid number of jobs 'x'"},
      {{"-r", "--jobs=-3", "a", "b"}, Action::usage_error, "", "", "invalid number of jobs '-3'"},
      {{"-r", "--jobs=", "a", "b"}, Action::usage_error, "", "", "invalid number of jobs ''"},
      {{"-r", "-j", "1025", "a", "b"},
       Action::usage_error,
       "",
       "",
       "the number of jobs must be at most 1024"},
      {{"-r", "-j99999999999999999999", "a", "b"},
       Action::usage_error,
       "",
       "",
       "the number of jobs must be at most 1024"},
      {{"-r", "a", "b", "-j"}, Action::usage_error, "", "", "option '-j' requires an argument"},
      {{"-r", "a"}, Action::usage_error, "", "", "missing operand after 'a'"},
      {{"-r", "a", "b", "c"}, Action::usage_error, "", "", "extra operand 'c'"},
      {{"-r", "d1", "d2"}, Action::compare, "d1", "d2", ""},
      {{"d1", "--recursive", "d2", "--no-progress"}, Action::compare, "d1", "d2", ""},
      {{"--", "-r", "b"}, Action::compare, "-r", "b", ""},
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

// The folder options and the number of jobs in each of its spellings.
TEST(CommandLine, RecursiveOptions) {
  const struct {
    std::vector<std::string> args;
    bool recursive;
    std::optional<unsigned> jobs;
    bool verbose, no_progress, json;
  } cases[] = {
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
  for (const auto& c : cases) {
    const CommandLine cl = parse_command_line(c.args);
    const std::string name = ::testing::PrintToString(c.args);
    EXPECT_EQ(cl.action, Action::compare) << name << cl.error;
    EXPECT_EQ(cl.recursive, c.recursive) << name;
    EXPECT_EQ(cl.jobs, c.jobs) << name;
    EXPECT_EQ(cl.verbose, c.verbose) << name;
    EXPECT_EQ(cl.progress, !c.no_progress) << name;
    EXPECT_EQ(cl.json, c.json) << name;
  }
  // A refused folder command line still answers in JSON when asked to, even
  // with -j's argument between.
  EXPECT_TRUE(parse_command_line({"-r", "-j", "0", "--json", "a", "b"}).json);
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
