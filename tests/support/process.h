// Runs a program the way a user's shell would, with its standard output and
// error captured and nothing on its standard input, for every test that
// treats a program of the build (wavtwin-cli above all) as a black box.
#pragma once

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct ProcessResult {
  int exit_status = -1;  // 128 + the signal when it was killed by one
  std::string out;
  std::string err;
  bool timed_out = false;  // killed for running past its time limit
};

struct ProcessOptions {
  std::filesystem::path cwd{};         // unchanged when empty
  std::vector<std::string> env_set{};  // NAME=VALUE, on top of the test's own
  bool as_nobody = false;              // drop root to uid and gid 65534 first
  // Standard error on a pseudo-terminal instead of a pipe, as when a user
  // watches the run; `err` is what the terminal received ("\n" arrives as
  // "\r\n").
  bool err_on_terminal = false;
  // Looked at each time more output arrives: the first time it says yes,
  // the program gets `signal`, once.
  std::function<bool(const ProcessResult& so_far)> signal_when{};
  int signal = SIGINT;
  // A program that runs longer is killed (SIGKILL) and `timed_out` set, so
  // that a test fails instead of hanging.
  std::chrono::milliseconds time_limit{std::chrono::minutes(5)};
};

ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// The wavtwin-cli under test, and a run of it with these arguments.
std::string cli_path();
ProcessResult run_cli(const std::vector<std::string>& args, const ProcessOptions& options = {});

// The whole content of a file; empty when it cannot be read.
std::string read_file(const std::string& path);
