// wavtwin-cli only reads: run in a read-only folder holding its inputs, with
// that folder as its working directory, home and temporary directory, it
// leaves every name, size, time and byte there as it found them.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "gtest/gtest.h"
#include "tests/support/process.h"
#include "tests/support/wav_fixture.h"

namespace {

namespace fs = std::filesystem;

// What one name in the folder is judged by. The change time is kept beside the modification time
// because a program can put the latter back but not the former, so even a rewrite with its date
// restored shows. Access time is left out, as reading alone may move it.
struct Entry {
  fs::file_type type;
  std::uintmax_t size;
  std::int64_t mtime_ns;
  std::int64_t ctime_ns;
  unsigned mode;
  std::string content;

  bool operator==(const Entry&) const = default;
};

// The seconds are widened before the multiplication, so it is done in 64 bits: {1, 5} gives
// 1,000,000,005.
std::int64_t ns(const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

// Both lstat and symlink_status look at a link itself, not at its target. A failed lstat throws,
// so the test fails instead of comparing a partial snapshot.
Entry entry_of(const fs::path& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) throw std::runtime_error("lstat " + path.string());
  Entry e{fs::symlink_status(path).type(),
          static_cast<std::uintmax_t>(st.st_size),
          ns(st.st_mtim),
          ns(st.st_ctim),
          st.st_mode,
          {}};
  if (e.type == fs::file_type::regular) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    e.content = bytes.str();
  }
  return e;
}

// Keys are paths relative to the root. The root goes in by hand as "." because the iterator yields
// only what lies below it.
std::map<std::string, Entry> snapshot(const fs::path& root) {
  std::map<std::string, Entry> all{{".", entry_of(root)}};
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    all.emplace(fs::relative(item.path(), root).string(), entry_of(item.path()));
  }
  return all;
}

// Empty when the snapshots agree. A renamed file gives two lines, one created and one removed.
std::string describe(const std::map<std::string, Entry>& before,
                     const std::map<std::string, Entry>& after) {
  std::string out;
  for (const auto& [name, e] : after) {
    const auto was = before.find(name);
    if (was == before.end())
      out += "created: " + name + "\n";
    else if (!(was->second == e))
      out += "changed: " + name + "\n";
  }
  for (const auto& [name, e] : before) {
    if (!after.contains(name)) out += "removed: " + name + "\n";
  }
  return out;
}

TEST(Cli, writes_nothing_where_it_reads) {
  TempDir dir;
  const Bytes a = noise(2000, 4, 21);
  WavFixture original;
  original.samples = a;
  WavFixture copy = original;
  // Offsets are in bytes, four to a frame: 25 frames from byte 1000 are corrupted and the 100
  // frames from byte 4000 are dropped, so this pair has both kinds of difference.
  copy.samples = cat({slice(a, 0, 1000), corrupt(slice(a, 1000, 1100), 0, 100),
                      slice(a, 1100, 4000), slice(a, 4400, a.size())});
  WavFixture other_rate = original;
  other_rate.sample_rate = 48000;
  fs::create_directory(dir.path() / "inner");
  const std::string f1 = dir.write("original.wav", original);
  const std::string f2 = dir.write("inner/copy.wav", copy);
  const std::string f3 = dir.write("other-rate.wav", other_rate);
  const std::string f4 = dir.write("notes.txt", Bytes{'h', 'i', '\n'});
  // Modes are set before the first snapshot, since chmod itself moves the change time. Folders
  // keep read and search permission, so the runs can still open what is inside.
  for (const auto& item : fs::recursive_directory_iterator(dir.path())) {
    chmod(item.path().c_str(), item.is_directory() ? 0555 : 0444);
  }
  chmod(dir.path().c_str(), 0555);

  const auto before = snapshot(dir.path());
  ProcessOptions options;
  options.cwd = dir.path();
  options.env_set = {"HOME=" + dir.path().string(), "TMPDIR=" + dir.path().string(),
                     "XDG_CONFIG_HOME=" + dir.path().string(),
                     "XDG_CACHE_HOME=" + dir.path().string()};
  // Every way a run can end: agreement, differences, a refused format, a
  // file that is not WAV, a file that is not there, and the two options.
  const std::vector<std::vector<std::string>> runs = {
      {f1, f1},         {f1, f2},   {f2, f1},
      {f1, f3},         {f1, f4},   {"original.wav", "gone.wav"},
      {"", "copy.wav"}, {"--help"}, {"--version"},
      {"--bogus"},
  };
  std::vector<int> statuses;
  for (const auto& args : runs) {
    std::vector<std::string> argv{cli_path()};
    argv.insert(argv.end(), args.begin(), args.end());
    statuses.push_back(run_process(argv, options).exit_status);
  }
  const auto after = snapshot(dir.path());
  // Only after the second snapshot, which would otherwise report "." as changed.
  chmod(dir.path().c_str(), 0755);

  // In the order of the runs: 0 for agreement and for the two informative options, 1 for
  // differences, 2 for each refusal.
  EXPECT_EQ(statuses, (std::vector<int>{0, 1, 1, 2, 2, 2, 2, 0, 0, 2}));
  EXPECT_EQ(describe(before, after), "");
  // The root, the inner folder and four files. An empty snapshot would also compare equal to
  // itself, so the count shows that there was something to watch.
  EXPECT_EQ(before.size(), 6u);
}

}  // namespace
