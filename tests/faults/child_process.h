// Runs a program the way a user's shell would, with its standard output and
// error captured, for tests that treat wavtwin-cli as a black box.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ProcessResult {
  int exit_status = -1;  // 128 + the signal when it was killed by one
  std::string out;
  std::string err;
};

struct ProcessOptions {
  std::filesystem::path cwd{};         // unchanged when empty
  std::vector<std::string> env_set{};  // NAME=VALUE, on top of the test's own
  bool as_nobody = false;              // drop root to uid and gid 65534 first
};

ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// The wavtwin-cli under test.
std::string cli_path();
