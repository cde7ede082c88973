// A whole comparison run over two arbitrary files. The two halves of the
// input are written to two in-memory files and opened by name, as any file
// would be. Besides what the sanitizers catch, every run must end in exactly
// one of its two ways (one error box, or a summary), and every agreement the
// search reports must really hold.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/comparison_run.h"
#include "engine/resync_search.h"
#include "fuzz/two_inputs.h"
#include "log/log_printer.h"

using namespace wavtwin;

namespace {

void require(bool holds) {
  if (!holds) std::abort();
}

class CountingWindow : public WindowOps {
 public:
  void add_line(const std::string& /*line*/) override { ++lines; }
  void process_messages() override {}
  void message_box(const std::string& text, const std::string& caption, int flags) override {
    require(!text.empty() && !caption.empty() && flags == MB_ICONERROR);
    ++boxes;
  }
  int lines = 0;
  int boxes = 0;
};

bool within(const unsigned char* buf, const unsigned char* pos, const unsigned char* end) {
  return buf <= pos && pos <= end;
}

class CheckingSink : public RunSink {
 public:
  void silence_skipped(const SilenceSkipped& e) override {
    const RunState& s = e.state;
    require(within(s.buf1, s.pos1, s.end1) && within(s.buf2, s.pos2, s.end2));
    require(s.frame_bytes >= 1);
  }
  void difference_explained(const DifferenceExplained& e) override {
    const RunState& at = e.at;
    const RunState& after = e.after;
    const ResyncFinding& finding = e.difference.finding;
    require(std::memcmp(at.pos1, at.pos2, static_cast<std::size_t>(at.frame_bytes)) != 0);
    if (finding.outcome == ResyncOutcome::not_found) {
      require(after.pos1 == at.pos1 && after.pos2 == at.pos2);
      return;
    }
    const std::int64_t match_bytes = match_frames * after.frame_bytes;
    require(after.pos1 > at.pos1 || after.pos2 > at.pos2);
    require(after.end1 - after.pos1 > match_bytes && after.end2 - after.pos2 > match_bytes);
    require(std::memcmp(after.pos1, after.pos2, static_cast<std::size_t>(match_bytes)) == 0);
  }
  void summary(const RunSummary& e) override {
    const RunState& s = e.state;
    require(within(s.buf1, s.pos1, s.end1) && within(s.buf2, s.pos2, s.end2));
    require(s.compared >= 0 && s.differences >= 0 && s.dropped >= 0);
  }
};

// An in-memory file, reachable by name through /proc.
struct MemoryFile {
  int fd = memfd_create("wavtwin-fuzz", 0);
  std::string name = "/proc/self/fd/" + std::to_string(fd);

  void hold(const std::uint8_t* data, std::size_t size) const {
    require(fd >= 0 && ftruncate(fd, 0) == 0);
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
      require(n > 0);
      done += static_cast<std::size_t>(n);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const MemoryFile file1;
  static const MemoryFile file2;
  const TwoInputs in = split_two(data, size);
  file1.hold(in.first, in.first_size);
  file2.hold(in.second, in.second_size);

  CountingWindow window;
  LogPrinter log(window);
  CheckingSink checks;
  TeeSink both(log, checks);
  const RunResult result = run_comparison(file1.name, file2.name, both);
  if (result.summarised) {
    require(window.boxes == 0 && window.lines >= 14);
  } else {
    require(window.boxes == 1);
  }
  return 0;
}
