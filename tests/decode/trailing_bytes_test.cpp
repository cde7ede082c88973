// FLAC files with bytes after their last audio frame (an ID3v1 or APE tag as
// taggers append them, padding, junk): every audio frame is compared, the
// rest ends the audio and is said once on standard error and in --json.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/decode/audio_tools.h"
#include "tests/report/json_schema.h"
#include "tests/support/host.h"
#include "tests/support/process.h"
#include "tests/support/wav_fixture.h"

namespace {

using nlohmann::json;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// An ID3v1 tag: "TAG", title, artist, album (30 bytes each), year, comment,
// genre.
Bytes id3v1_tag() {
  Bytes tag = text("TAG");
  for (const char* field : {"A title", "An artist", "An album"}) {
    Bytes f = text(field);
    f.resize(30, 0);
    tag.insert(tag.end(), f.begin(), f.end());
  }
  const Bytes rest = text("2024");
  tag.insert(tag.end(), rest.begin(), rest.end());
  tag.resize(127, 0);
  tag.push_back(12);
  return tag;
}

// An APEv2 tag with one item, its footer last, as taggers append it.
Bytes ape_tag() {
  const auto le32 = [](Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  Bytes item;
  const Bytes value = text("A title");
  le32(item, static_cast<std::uint32_t>(value.size()));
  le32(item, 0);
  const Bytes key = text("Title");
  item.insert(item.end(), key.begin(), key.end());
  item.push_back(0);
  item.insert(item.end(), value.begin(), value.end());
  Bytes tag = item;
  const Bytes preamble = text("APETAGEX");
  tag.insert(tag.end(), preamble.begin(), preamble.end());
  le32(tag, 2000);
  le32(tag, static_cast<std::uint32_t>(item.size() + 32));
  le32(tag, 1);
  le32(tag, 0);
  tag.resize(tag.size() + 8, 0);
  return tag;
}

TEST(TrailingBytes, AfterTheLastFrameEndTheAudioAndAreSaid) {
  TempDir dir;
  const Pcm pcm = noise_pcm(2, 24, 20000);
  const std::string wav = write_plain_wav(dir, "sound.wav", pcm);
  const std::string whole = (dir.path() / "whole.flac").string();
  must_run({"flac", "--silent", "--force", "-o", whole, wav});
  const Bytes flac = file_bytes(whole);
  const std::string a32 = write_int32_wav(dir, "a32.wav", pcm);
  const ProcessResult plain = run_cli({a32, a32});
  ASSERT_EQ(plain.exit_status, 0);

  const struct {
    const char* name;
    Bytes tail;
  } cases[] = {
      {"id3v1", id3v1_tag()},
      {"ape", ape_tag()},
      {"junk", text("\x01\x02junk")},
      {"padding", Bytes(4096, 0)},
      // A frame's sync code and a header whose CRC-8 fails: no frame.
      {"sync_code", Bytes{0xff, 0xf8, 0x69, 0x08, 0x00, 0x00, 0x00, 0x00}},
  };
  const json schema = json::parse(read_file(REPORT_SCHEMA_PATH));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tagged = dir.write(std::string(c.name) + ".flac", cat({flac, c.tail}));
    const std::string said = "wavtwin-cli: " + tagged + ": " + std::to_string(c.tail.size()) +
                             " bytes after the last audio frame were not read as audio\n";
    for (const auto& [file1, file2] : {std::pair{tagged, wav}, std::pair{whole, tagged}}) {
      const ProcessResult run = run_cli({"-a", file1, file2});
      EXPECT_EQ(run.exit_status, 0) << run.err;
      EXPECT_EQ(run.out, plain.out);
      EXPECT_EQ(run.err, said);
    }
    // Through a pipe, the spooled bytes tell the same (bash's pipes; on
    // Windows cli.windows_against_linux pipes them).
    if (!host_is_windows()) {
      const ProcessResult piped = run_process(
          {"/bin/bash", "-c", "exec \"$0\" -a \"$1\" <(cat \"$2\")", cli_path(), whole, tagged});
      EXPECT_EQ(piped.exit_status, 0) << piped.err;
      EXPECT_EQ(piped.out, plain.out);
      const std::string piped_said = ": " + std::to_string(c.tail.size()) +
                                     " bytes after the last audio frame were not read as audio\n";
      EXPECT_EQ(piped.err.rfind("wavtwin-cli: /dev/fd/", 0), 0u) << piped.err;
      EXPECT_EQ(piped.err.substr(piped.err.size() - std::min(piped.err.size(), piped_said.size())),
                piped_said);
    }

    const ProcessResult doc = run_cli({"--json", "-a", whole, tagged});
    EXPECT_EQ(doc.exit_status, 0);
    const json report = json::parse(doc.out);
    EXPECT_EQ(schema_violations(schema, report), std::vector<std::string>{});
    EXPECT_FALSE(report["files"][0].contains("trailing_bytes"));
    EXPECT_EQ(report["files"][1]["trailing_bytes"], c.tail.size());
    EXPECT_EQ(report["files"][1]["frames"], 20000);
  }

  // A FLAC without a length (ffmpeg to a pipe, saved), tagged: counted first,
  // then read a window at a time, and its tag said once.
  const std::string streamed = (dir.path() / "streamed.flac").string();
  must_run({"bash", "-c",
            "ffmpeg -nostdin -hide_banner -loglevel error -i \"$0\" -c:a flac -f flac - > \"$1\"",
            wav, streamed});
  const std::string streamed_tagged =
      dir.write("streamed-tagged.flac", cat({file_bytes(streamed), id3v1_tag()}));
  const ProcessResult lengthless = run_cli({"-a", streamed_tagged, wav});
  EXPECT_EQ(lengthless.exit_status, 0) << lengthless.err;
  EXPECT_EQ(lengthless.out, plain.out);
  EXPECT_EQ(lengthless.err, "wavtwin-cli: " + streamed_tagged +
                                ": 128 bytes after the last audio frame were not read as audio\n");

  // A tagged copy that drops frames still differs where it did.
  must_run({"flac", "--silent", "--force", "-o", (dir.path() / "drop.flac").string(),
            write_plain_wav(dir, "drop.wav", drop_frames(pcm, 5000, 120))});
  const std::string dropped = dir.write(
      "drop-tagged.flac", cat({file_bytes((dir.path() / "drop.flac").string()), id3v1_tag()}));
  const ProcessResult drop = run_cli({"-a", whole, dropped});
  EXPECT_EQ(drop.exit_status, 1);
  EXPECT_NE(drop.out.find("  ファイル２は 120 サンプルドロップしています\n"), std::string::npos)
      << drop.out;
}

}  // namespace
