// Plain samples that two files store alike are compared as they stand, not
// widened: the log, the --json document and the HTML report's pictures are
// those of the same samples compared widened, in either byte order. Files
// of the other byte order than the first are always widened.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "decode/decoded_run.h"
#include "decode/sound_file.h"
#include "engine/held_bytes.h"
#include "tests/decode/audio_tools.h"
#include "tests/report/html_sections.h"
#include "tests/support/process.h"
#include "tests/support/wav_fixture.h"

namespace {

using nlohmann::json;

using namespace wavtwin;

// Whether the run compares the two files as they stand.
bool compared_as_stored(const std::string& file1, const std::string& file2) {
  Result<SoundFile> a = sound_open(file1);
  Result<SoundFile> b = sound_open(file2);
  if (!a || !b) throw std::runtime_error(a ? b.why() : a.why());
  return a->direct && b->direct && stored_alike(*a->direct, *b->direct);
}

// The document without what names the second file and its container.
json without_file2_names(json doc) {
  for (const char* key : {"name", "container", "encoding"}) doc["files"][1].erase(key);
  return doc;
}

TEST(AsStored, GivesWhatTheWidenedComparisonGives) {
  TempDir dir;
  const struct {
    const char* name;
    std::uint16_t bits;
    const char* little;  // ffmpeg's codecs
    const char* big;
  } layouts[] = {
      {"s16", 16, "pcm_s16le", "pcm_s16be"}, {"s24", 24, "pcm_s24le", "pcm_s24be"},
      {"s32", 24, "pcm_s32le", "pcm_s32be"}, {"f32", 24, "pcm_f32le", "pcm_f32be"},
      {"f64", 24, "pcm_f64le", "pcm_f64be"},
  };
  // Longer than a few of the run's 256 KiB blocks, with leading silence, a
  // drop, a corrupted stretch, one followed by a drop, and a cut end.
  constexpr std::size_t frames = 120000;
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.name);
    const Pcm source = insert_silence(noise_pcm(2, l.bits, frames, 44100, 11), 0, 500);
    Pcm edited = corrupt_frames(source, 30000, 9);
    edited = drop_frames(edited, 52000, 41);
    edited = drop_frames(corrupt_frames(edited, 90000, 5), 90005, 17);
    edited = drop_frames(edited, edited.frames() - 3000, 3000);
    const std::string plain1 = write_plain_wav(dir, std::string(l.name) + "-source-1.wav", source);
    const std::string plain2 = write_plain_wav(dir, std::string(l.name) + "-source-2.wav", edited);
    const auto made = [&](const std::string& in, const std::string& out, const char* codec,
                          const char* format) {
      const std::string path = (dir.path() / out).string();
      must_run(ffmpeg_args(in, {"-c:a", codec, "-f", format}, path));
      return path;
    };
    // Little-endian files against a Wave64 (stored) and a CAF (widened);
    // big-endian CAFs against a CAF (stored) and a Wave64 (widened).
    for (const bool big : {false, true}) {
      SCOPED_TRACE(big ? "big-endian" : "little-endian");
      const std::string stem = std::string(l.name) + (big ? "-be" : "-le");
      const char* own = big ? l.big : l.little;
      const char* other = big ? l.little : l.big;
      const std::string file1 =
          made(plain1, stem + "-1." + (big ? "caf" : "wav"), own, big ? "caf" : "wav");
      const std::string stored =
          made(plain2, stem + "-2-stored." + (big ? "caf" : "w64"), own, big ? "caf" : "w64");
      const std::string widened =
          made(plain2, stem + "-2-widened." + (big ? "w64" : "caf"), other, big ? "w64" : "caf");
      ASSERT_TRUE(compared_as_stored(file1, stored));
      ASSERT_FALSE(compared_as_stored(file1, widened));

      const ProcessResult log_stored = run_cli({"-a", file1, stored});
      const ProcessResult log_widened = run_cli({"-a", file1, widened});
      EXPECT_EQ(log_stored.exit_status, 1) << log_stored.err;
      EXPECT_NE(log_widened.out.find("ドロップしています"), std::string::npos) << log_widened.out;
      EXPECT_NE(log_widened.out.find("データが化けています"), std::string::npos);
      EXPECT_EQ(log_stored.out, log_widened.out);
      EXPECT_EQ(log_stored.err, log_widened.err);

      const json doc_stored = json::parse(run_cli({"--json", "-a", file1, stored}).out);
      const json doc_widened = json::parse(run_cli({"--json", "-a", file1, widened}).out);
      EXPECT_EQ(without_file2_names(doc_stored), without_file2_names(doc_widened));

      const std::string page_stored = (dir.path() / (stem + "-stored.html")).string();
      const std::string page_widened = (dir.path() / (stem + "-widened.html")).string();
      run_cli({"--html", page_stored, "-a", file1, stored});
      run_cli({"--html", page_widened, "-a", file1, widened});
      const std::string html_stored = read_file(page_stored);
      const std::string html_widened = read_file(page_widened);
      ASSERT_FALSE(section(html_widened, 1).empty());
      for (std::size_t k = 1; !section(html_widened, k).empty(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(section(html_stored, k), section(html_widened, k));
      }
    }
  }
}

// A file compared as it stands is watched as any other: rewritten in place
// while the run is under way, it ends the run with the load box for it.
// The reads are of a few frames, so that the run still reads after the
// load; the files are dated an hour back, so that the rewrite gives them
// another write time.
class RewritesFile2 : public RunSink {
 public:
  explicit RewritesFile2(std::string name) : name_(std::move(name)) {}
  void silence_skip_started(const SilenceSkipStarted&) override {
    std::fstream out(name_, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(44);
    out << std::string(std::filesystem::file_size(name_) - 44, '\x55');
  }
  void refused(const RunRefused& e) override { refusals.push_back({e.kind, e.which}); }
  std::vector<std::pair<RefusalKind, int>> refusals;

 private:
  std::string name_;
};

TEST(AsStored, AFileRewrittenDuringTheRunIsRefused) {
  TempDir dir;
  const Pcm pcm = noise_pcm(2, 16, 40000);
  const std::string file1 = write_plain_wav(dir, "one.wav", pcm);
  const std::string file2 = write_plain_wav(dir, "two.wav", pcm);
  for (const std::string& name : {file1, file2}) {
    const auto now = std::filesystem::last_write_time(name);
    std::filesystem::last_write_time(name, now - std::chrono::hours(1));
  }
  ASSERT_TRUE(compared_as_stored(file1, file2));
  const std::uint64_t saved = set_read_block_bytes(64);
  RewritesFile2 sink(file2);
  const RunResult result = run_decoded_comparison(file1, file2, sink, nullptr, 1);
  set_read_block_bytes(saved);
  EXPECT_FALSE(result.summarised);
  EXPECT_EQ(sink.refusals,
            (std::vector<std::pair<RefusalKind, int>>{{RefusalKind::cannot_load, 2}}));
}

}  // namespace
