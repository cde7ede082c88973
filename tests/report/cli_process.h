// Runs a program of the build the way a user's shell would, and gives back
// what it wrote and how it ended.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
  int exit_status = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

ProcessResult run_process(const std::string& program, const std::vector<std::string>& args);

// wavtwin-cli of this build with these arguments.
ProcessResult run_cli(const std::vector<std::string>& args);

std::string read_file(const std::string& path);
