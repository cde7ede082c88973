// Folder mode when its standard output cannot be written: a reader that has
// gone away (`| head`) or a full disk is trouble, told as in the single run,
// and nothing after it is printed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/host.h"
#include "tests/support/process.h"
#include "tests/support/wav_fixture.h"

namespace fs = std::filesystem;

namespace {

TEST(FolderModeOutput, AClosedPipeOrAFullDiskIsStatusTwo) {
  if (host_is_windows()) GTEST_SKIP() << "needs bash, head and /dev/full";
  TempDir dir;
  const fs::path a = dir.path() / "a";
  const fs::path b = dir.path() / "b";
  fs::create_directories(a);
  fs::create_directories(b);
  const Bytes samples = noise(20000, 4, 3);
  dir.write("a/0.wav", stereo16(samples));
  dir.write("b/0.wav", stereo16(corrupt(samples, 400, 404)));
  // Far more lines than a pipe holds (hard links: no space), so that
  // there is output left to write after `head` has gone.
  for (int i = 1; i < 3000; ++i) {
    fs::create_hard_link(a / "0.wav", a / (std::to_string(i) + ".wav"));
    fs::create_hard_link(b / "0.wav", b / (std::to_string(i) + ".wav"));
  }
  const std::string err = (dir.path() / "err").string();
  const std::string run =
      "'" + cli_path() + "' -r --verbose -j2 '" + a.string() + "' '" + b.string() + "'";
  const struct {
    const char* name;
    std::string command, message;
  } cases[] = {
      {"head", "set -o pipefail; " + run + " 2>'" + err + "' | head -n 1 >/dev/null", ""},
      {"full disk", run + " >/dev/full 2>'" + err + "'",
       "wavtwin-cli: write error: No space left on device\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run_process({"/bin/bash", "-c", c.command}).exit_status, 2) << c.name;
    EXPECT_EQ(read_file(err), c.message) << c.name;
  }
}

}  // namespace
