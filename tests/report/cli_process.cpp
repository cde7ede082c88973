/*
 * Starts a child program with its output sent to temporary files, waits for it, then reads the
 * files into the result. The files are removed before a failed start is reported, so neither
 * outcome leaves them behind.
 */
#include "tests/report/cli_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ProcessResult run_process(const std::string& program, const std::vector<std::string>& args) {
  // Output goes to files rather than pipes, so that neither stream can
  // block the child while the other is being read.
  char out_template[] = "/tmp/wavtwin-out-XXXXXX";
  char err_template[] = "/tmp/wavtwin-err-XXXXXX";
  const int out_fd = mkstemp(out_template);
  const int err_fd = mkstemp(err_template);
  if (out_fd < 0 || err_fd < 0) throw std::runtime_error("mkstemp failed");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, err_fd, 2);

  std::vector<std::string> argv_text = {program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of argv_text, which must stay unchanged until the child has
  // started. The list ends with a null pointer, as posix_spawn requires.
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child has its own copies of these descriptors, so the parent can close them at once.
  close(out_fd);
  close(err_fd);

  ProcessResult result;
  if (spawned == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code, so the result keeps its -1.
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  }
  result.out = read_file(out_template);
  result.err = read_file(err_template);
  std::filesystem::remove(out_template);
  std::filesystem::remove(err_template);
  // Thrown only here, after both temporary files are gone.
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
  return result;
}

ProcessResult run_cli(const std::vector<std::string>& args) {
  return run_process(WAVTWIN_CLI_PATH, args);
}
