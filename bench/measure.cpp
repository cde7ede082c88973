// bench-measure COMMAND [ARG]...: runs the command with its output thrown
// away and prints its wall time in seconds, its peak resident memory in KiB
// and its exit status, on one line. For scripts that compare programs.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {

double seconds_now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench-measure COMMAND [ARG]...\n");
    return 2;
  }
  const double start = seconds_now();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("bench-measure: fork");
    return 2;
  }
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) {
    std::perror("bench-measure: wait4");
    return 2;
  }
  const double wall = seconds_now() - start;
  const int exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("%.4f %ld %d\n", wall, usage.ru_maxrss, exit_status);
  return 0;
}
