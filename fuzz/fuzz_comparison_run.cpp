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
  void message_box(const std::string& text, const std::string& caption, BoxIcon icon) override {
    require(!text.empty() && !caption.empty() && icon == BoxIcon::error);
    ++boxes;
  }
  int lines = 0;
  int boxes = 0;
};

// A side's position among the bytes it holds, and what it holds within its
// chunk.
bool within(const Side& side) {
  return side.held_from <= side.pos && side.pos <= held_end(side) &&
         held_end(side) <= side.chunk_end;
}

class CheckingSink : public RunSink {
 public:
  void silence_skipped(const SilenceSkipped& e) override {
    const RunState& s = e.state;
    require(within(s.sides[0]) && within(s.sides[1]));
    require(s.frame_bytes >= 1);
  }
  void difference_explained(const DifferenceExplained& e) override {
    const RunState& at = e.at;
    const RunState& after = e.after;
    const ResyncFinding& finding = e.difference.finding;
    const Side& at1 = at.sides[0];
    const Side& at2 = at.sides[1];
    const Side& after1 = after.sides[0];
    const Side& after2 = after.sides[1];
    require(std::memcmp(at_pos(at1), at_pos(at2), static_cast<std::size_t>(at.frame_bytes)) != 0);
    if (finding.outcome == ResyncOutcome::not_found) {
      require(after1.pos == at1.pos && after2.pos == at2.pos);
      return;
    }
    const auto match_bytes = static_cast<std::uint64_t>(match_frames * after.frame_bytes);
    require(after1.pos > at1.pos || after2.pos > at2.pos);
    require(held_ahead(after1) > match_bytes && held_ahead(after2) > match_bytes);
    require(std::memcmp(at_pos(after1), at_pos(after2), match_bytes) == 0);
  }
  void summary(const RunSummary& e) override {
    const RunState& s = e.state;
    require(within(s.sides[0]) && within(s.sides[1]));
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
