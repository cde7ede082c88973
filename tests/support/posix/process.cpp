/*
 * Starts a program with fork and execv and collects its output, its exit status and whether it ran
 * out of time. run_process sets up the streams and the child's surroundings, then drain reads both
 * streams in one poll loop that also keeps the time limit and sends the signal. The child is
 * reaped only after drain returns, so its pid cannot pass to another process while drain may still
 * signal it.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace {

// Leaves through _exit, so that the child neither runs the test's exit handlers nor flushes stdio
// buffers copied at the fork.
[[noreturn]] void fail_in_child(const char* what) {
  const std::string text = std::string("process: ") + what + " failed\n";
  (void)!write(STDERR_FILENO, text.data(), text.size());
  _exit(127);
}

// Reads standard output and error to their end, whichever fills first,
// sending the signal when the test's moment comes and killing the program
// once its time is up. A terminal's reader sees EIO, not an end of file,
// once the last writer has gone: either ends that stream.
void drain(pid_t pid, int out_fd, int err_fd, const ProcessOptions& options,
           ProcessResult& result) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + options.time_limit;
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  // With no condition given this starts as true, so the empty function is never called.
  bool signalled = !options.signal_when;
  int open_count = 2;
  char chunk[65536];
  while (open_count > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 && !result.timed_out) {
      kill(pid, SIGKILL);
      result.timed_out = true;
    }
    // After the kill there is no deadline left to keep, so poll waits until the streams end.
    // Before it, a wait that runs out returns 0 and the next pass does the killing.
    const int ready = poll(fds, 2, result.timed_out ? -1 : static_cast<int>(left));
    if (ready < 0 && errno != EINTR) throw std::runtime_error("poll failed");
    if (ready <= 0) continue;
    for (int k = 0; k < 2; ++k) {
      // Any event counts, not just POLLIN: a hang-up arrives as POLLHUP, and only the read below
      // turns it into the end of the stream.
      if (fds[k].fd < 0 || fds[k].revents == 0) continue;
      const ssize_t n = read(fds[k].fd, chunk, sizeof chunk);
      if (n > 0) {
        sinks[k]->append(chunk, static_cast<std::size_t>(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        close(fds[k].fd);
        // poll ignores negative descriptors, so a finished stream drops out while the other is
        // still read.
        fds[k].fd = -1;
        --open_count;
      }
    }
    if (!signalled && options.signal_when(result)) {
      kill(pid, options.signal);
      signalled = true;
    }
  }
}

}  // namespace

ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options) {
  int out_pipe[2];
  int err_pipe[2];
  if (pipe(out_pipe) != 0) throw std::runtime_error("pipe failed");
  if (options.err_on_terminal) {
    // [0] the test's end (the terminal's master side), [1] the program's.
    if (openpty(&err_pipe[0], &err_pipe[1], nullptr, nullptr, nullptr) != 0) {
      throw std::runtime_error("openpty failed");
    }
  } else if (pipe(err_pipe) != 0) {
    throw std::runtime_error("pipe failed");
  }

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing < 0 || dup2(nothing, STDIN_FILENO) < 0) fail_in_child("opening /dev/null");
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    close(out_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[0]);
    close(err_pipe[1]);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) fail_in_child("chdir");
    // putenv keeps the pointer instead of copying the text; the strings in `options` stay alive
    // until execv replaces the process.
    for (const std::string& pair : options.env_set) {
      if (putenv(const_cast<char*>(pair.c_str())) != 0) fail_in_child("putenv");
    }
    // The groups and the gid go first, because after setuid the process no longer has the right to
    // change them.
    if (options.as_nobody &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      fail_in_child("dropping privileges");
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // Takes argv[0] as a path, without searching PATH, and returns only on failure.
    execv(args[0], args.data());
    fail_in_child("exec");
  }

  // While the parent held these write ends, the reads in drain would never come to an end.
  close(out_pipe[1]);
  close(err_pipe[1]);
  ProcessResult result;
  drain(pid, out_pipe[0], err_pipe[0], options, result);
  int status = 0;
  while (waitpid(pid, &status, 0) != pid) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  // A program killed by SIGKILL, signal 9, gives 128 + 9 = 137.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}
