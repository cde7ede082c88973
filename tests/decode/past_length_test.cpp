// A FLAC whose STREAMINFO gives fewer frames than its audio frames hold: a
// decoder that trusts the header stops there, so the rest is said on
// standard error and in --json and counts as not compared. Two such copies
// never agree on the part that was read alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/decode/audio_tools.h"
#include "tests/report/json_schema.h"
#include "tests/support/host.h"
#include "tests/support/process.h"
#include "tests/support/wav_fixture.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr std::uint64_t held = 30000;

std::string said(const std::string& name, std::uint64_t declared) {
  return "wavtwin-cli: " + name + ": " + std::to_string(held - declared) +
         " frames of audio after the " + std::to_string(declared) +
         " frames its header gives were not compared\n";
}

TEST(PastLength, AudioAfterTheDeclaredLengthIsSaidAndNotCompared) {
  TempDir dir;
  const Pcm pcm = noise_pcm(2, 16, held);
  const std::string wav = write_plain_wav(dir, "sound.wav", pcm);
  const std::string whole = (dir.path() / "whole.flac").string();
  must_run({"flac", "--silent", "--force", "--blocksize=4096", "-o", whole, wav});
  const Bytes flac = file_bytes(whole);
  const json schema = json::parse(read_file(REPORT_SCHEMA_PATH));

  // At a frame's edge, inside a frame, inside the last frame, and one short.
  for (const std::uint64_t declared : {std::uint64_t{3 * 4096}, std::uint64_t{22050},
                                       std::uint64_t{held - 10}, std::uint64_t{held - 1}}) {
    SCOPED_TRACE(declared);
    const std::string shorter =
        dir.write("short" + std::to_string(declared) + ".flac", with_total_frames(flac, declared));
    const std::string copy =
        dir.write("copy" + std::to_string(declared) + ".flac", with_total_frames(flac, declared));

    const ProcessResult twice = run_cli({"-a", shorter, copy});
    EXPECT_EQ(twice.exit_status, 1) << twice.out;
    EXPECT_EQ(twice.err, said(shorter, declared) + said(copy, declared));

    const ProcessResult against_wav = run_cli({"-a", "--json", wav, shorter});
    EXPECT_EQ(against_wav.exit_status, 1);
    EXPECT_EQ(against_wav.err, said(shorter, declared));
    const json report = json::parse(against_wav.out);
    EXPECT_EQ(schema_violations(schema, report), std::vector<std::string>{});
    EXPECT_FALSE(report["files"][0].contains("frames_past_length"));
    EXPECT_EQ(report["files"][1]["frames"], declared);
    EXPECT_EQ(report["files"][1]["frames_past_length"], held - declared);
    // The wav's own rest and the FLAC's unread audio, both not compared.
    EXPECT_EQ(report["summary"]["not_compared"]["file1"], held - declared);
    EXPECT_EQ(report["summary"]["not_compared"]["file2"], held - declared);
  }

  // The true length and a longer one say nothing of this.
  EXPECT_EQ(run_cli({"-a", wav, whole}).err, "");
  const ProcessResult longer =
      run_cli({"-a", wav, dir.write("long.flac", with_total_frames(flac, held + 5))});
  EXPECT_EQ(longer.err.find("frames its header gives"), std::string::npos) << longer.err;

  // Through a pipe the spooled bytes are looked past the same way (bash's
  // pipes; on Windows cli.windows_against_linux pipes them).
  const std::string shorter = dir.write("piped.flac", with_total_frames(flac, 22050));
  if (!host_is_windows()) {
    const ProcessResult piped = run_process(
        {"/bin/bash", "-c", "exec \"$0\" -a \"$1\" <(cat \"$1\")", cli_path(), shorter});
    EXPECT_EQ(piped.exit_status, 1);
    const std::string tail =
        ": 7950 frames of audio after the 22050 frames its header gives "
        "were not compared\n";
    const std::string second =
        piped.err.substr(std::min(piped.err.size(), said(shorter, 22050).size()));
    EXPECT_EQ(piped.err.substr(0, said(shorter, 22050).size()), said(shorter, 22050));
    EXPECT_EQ(second.rfind("wavtwin-cli: /dev/fd/", 0), 0u) << piped.err;
    EXPECT_EQ(second.size() > tail.size() ? second.substr(second.size() - tail.size()) : "", tail);
  }

  // In folder mode the pair of copies differs by the frames not compared.
  fs::create_directories(dir.path() / "a");
  fs::create_directories(dir.path() / "b");
  fs::copy_file(shorter, dir.path() / "a" / "x.flac");
  fs::copy_file(shorter, dir.path() / "b" / "x.flac");
  const ProcessResult folders =
      run_cli({"-r", "-a", (dir.path() / "a").string(), (dir.path() / "b").string()});
  EXPECT_EQ(folders.exit_status, 1);
  EXPECT_NE(folders.out.find("differ    x.flac  differences 0, dropped 0, not compared 15900"),
            std::string::npos)
      << folders.out;
}

}  // namespace
