// A small file whose header declares gigabytes costs memory in proportion to
// the file, not to the header. Each run happens in a child process, which
// measures its own peak resident memory across the run.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "gtest/gtest.h"
#include "log/log_printer.h"
#include "tests/support/recording_window.h"
#include "tests/support/wav_fixture.h"

using namespace wavtwin;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator fills what it hands out, so that memory taken
// shows in the peak whether used or not. The suite's ASAN_OPTIONS still win.
extern "C" const char* __asan_default_options() {
  return "max_malloc_fill_size=2147483647:allocator_may_return_null=1:max_allocation_size_mb=6144";
}
#endif

namespace {

constexpr std::uint32_t four_gib_less_one = 0xFFFFFFFF;
constexpr long mib = 1024 * 1024;
// What a run may take beyond the data it really holds: stdio buffers, the
// log, the allocator's own bookkeeping and the noise of a forked child. The
// sanitizer adds its shadow (an eighth of what is touched) and keeps freed
// blocks in quarantine for a while.
#if defined(__SANITIZE_ADDRESS__)
constexpr long slack = 6 * mib;
#else
constexpr long slack = 4 * mib;
#endif

long status_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  }
  return -1;
}

// In glibc's allocator: fill every block handed out, so that memory taken
// shows in the peak whether used or not. A header's 4 GiB would then show
// as 4 GiB; the cap on the address space keeps anything worse from taking
// the machine.
void make_every_allocation_count() {
#if !defined(__SANITIZE_ADDRESS__)
  mallopt(M_PERTURB, 0xA5);
  const rlim_t headroom = 6ul << 30;
  const rlim_t now = static_cast<rlim_t>(status_kib("VmSize")) * 1024;
  const rlimit cap{now + headroom, now + headroom};
  setrlimit(RLIMIT_AS, &cap);
#endif
}

struct Measured {
  long peak_growth = -1;  // bytes
  bool summarised = false;
  std::string first_line;
  std::string box;
};

// Runs the comparison in a child and reports how far its resident memory
// rose above what it held when the run began.
Measured measure(const std::function<RunResult(RecordingWindow&)>& run) {
  int channel[2];
  if (pipe(channel) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid == 0) {
    close(channel[0]);
    alarm(60);  // a run that hangs fails instead of stopping the suite
    std::signal(SIGPIPE, SIG_IGN);
    make_every_allocation_count();
    RecordingWindow window;
    malloc_trim(0);  // free memory left resident by earlier tests would hide new use
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak restarts from here
    const long start = status_kib("VmHWM");
    const RunResult result = run(window);
    const long peak = status_kib("VmHWM");
    std::ostringstream report;
    report << (peak - start) * 1024 << '\n'
           << result.summarised << '\n'
           << (window.lines.empty() ? "" : window.lines.at(1)) << '\n'
           << (window.boxes.empty() ? "" : window.boxes.at(0).text) << '\n';
    const std::string text = report.str();
    (void)!write(channel[1], text.data(), text.size());
    _exit(0);
  }
  close(channel[1]);
  std::string text;
  char chunk[4096];
  for (ssize_t n; (n = read(channel[0], chunk, sizeof chunk)) > 0;) {
    text.append(chunk, static_cast<std::size_t>(n));
  }
  close(channel[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;

  Measured m;
  std::istringstream in(text);
  std::string field;
  if (std::getline(in, field)) m.peak_growth = std::stol(field);
  if (std::getline(in, field)) m.summarised = field == "1";
  std::getline(in, m.first_line);
  std::getline(in, m.box);
  testing::Test::RecordProperty("peak_growth_kib", std::to_string(m.peak_growth / 1024));
  return m;
}

constexpr std::size_t frames = 256 * 1024;  // 1 MiB of stereo 16-bit data
constexpr std::size_t data_bytes = frames * 4;

struct Files {
  TempDir dir;
  Bytes samples = noise(frames, 4, 3);
  std::string honest = dir.write("honest.wav", stereo16(samples));
};

TEST(Lying_header, a_4_gib_chunk_before_the_data_costs_nothing) {
  Files files;
  WavFixture wav = stereo16(files.samples);
  // An odd size, so that with its pad byte the chunk claims a full 4 GiB.
  wav.before_data = {{"JUNK", Bytes(16, 0), true, four_gib_less_one}};
  const std::string liar = files.dir.write("liar.wav", wav);

  const Measured m =
      measure([&](RecordingWindow& window) { return run_logged(liar, files.honest, window); });
  EXPECT_FALSE(m.summarised);
  EXPECT_EQ(m.box, liar + " を開けませんでした");
  EXPECT_GE(m.peak_growth, 0);
  EXPECT_LT(m.peak_growth, slack) << "peak rose by " << m.peak_growth / 1024 << " KiB";
}

TEST(Lying_header, a_4_gib_data_chunk_costs_what_the_file_holds) {
  Files files;
  WavFixture wav = stereo16(files.samples);
  wav.declared_data_size = four_gib_less_one;
  const std::string liar = files.dir.write("liar.wav", wav);

  const Measured m =
      measure([&](RecordingWindow& window) { return run_logged(liar, files.honest, window); });
  EXPECT_TRUE(m.summarised) << m.box;
  EXPECT_EQ(m.first_line, "ファイル１は " + std::to_string(frames) + " サンプルあります");
  // No more than both files hold, whatever the header declares.
  EXPECT_LT(m.peak_growth, long{2 * data_bytes} + slack)
      << "peak rose by " << m.peak_growth / 1024 << " KiB";
}

TEST(Lying_header, a_4_gib_data_chunk_through_a_pipe_costs_what_arrives) {
  Files files;
  WavFixture wav = stereo16(files.samples);
  wav.declared_data_size = four_gib_less_one;
  const Bytes liar = wav_bytes(wav);

  const Measured m = measure([&](RecordingWindow& window) {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    std::thread writer([&] {
      for (std::size_t done = 0; done < liar.size();) {
        const ssize_t n = write(fds[1], liar.data() + done, liar.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      close(fds[1]);
    });
    const RunResult result = run_logged("/dev/fd/" + std::to_string(fds[0]), files.honest, window);
    close(fds[0]);  // a run that stopped reading early must not leave the writer stuck
    writer.join();
    return result;
  });
  EXPECT_TRUE(m.summarised) << m.box;
  EXPECT_EQ(m.first_line, "ファイル１は " + std::to_string(frames) + " サンプルあります");
  // A pipe's buffer grows as data arrives, at most doubling past it.
  EXPECT_GT(m.peak_growth, long{data_bytes});
  EXPECT_LT(m.peak_growth, long{3 * data_bytes} + slack)
      << "peak rose by " << m.peak_growth / 1024 << " KiB";
}

}  // namespace
