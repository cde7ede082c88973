// The archive job with --recursive --any-format: WAV masters against their
// FLAC copies by name, each file's own checksum checked in the same pass,
// on trees written by flac, ffmpeg and sox from generated noise.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "tests/decode/audio_tools.h"
#include "tests/report/json_schema.h"
#include "tests/support/process.h"
#include "tests/support/wav_fixture.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Archive {
  TempDir dir;
  std::string masters = (dir.path() / "masters").string();
  std::string archive = (dir.path() / "archive").string();
  std::string at(const std::string& root, const std::string& path) const {
    return root + "/" + path;
  }
};

void flac_of(const std::string& wav, const std::string& flac) {
  must_run({"flac", "--silent", "--force", "-o", flac, wav});
}

void put(const std::string& path, const Bytes& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Masters of a second of noise each; the archive holds FLAC copies with the
// same stems, each gone wrong in its own way, beside two Broadcast WAV
// copies with an `MD5 ` chunk.
void write_archive(const Archive& a, bool ambiguous) {
  fs::create_directories(a.masters);
  fs::create_directories(a.archive);
  const TempDir scratch;
  std::uint32_t seed = 1;
  const auto master = [&](const std::string& name) {
    const Pcm pcm = noise_pcm(2, 16, 44100, 44100, seed++);
    put(a.at(a.masters, name), file_bytes(write_plain_wav(scratch, "m.wav", pcm)));
    return pcm;
  };
  master("a.wav");
  flac_of(a.at(a.masters, "a.wav"), a.at(a.archive, "a.flac"));
  // A drop, encoded by ffmpeg.
  const std::string dropped =
      write_plain_wav(scratch, "b.wav", drop_frames(master("b.wav"), 20000, 120));
  must_run(ffmpeg_args(dropped, {"-c:a", "flac"}, a.at(a.archive, "b.flac")));
  // A frame's bytes overwritten, its CRC made right: the MD5 fails.
  const Pcm c = master("c.wav");
  const std::string verbatim = write_verbatim_flac(scratch, "c.flac", c);
  put(a.at(a.archive, "c.flac"), verbatim_frame_changed(file_bytes(verbatim), c, 4, 40, true));
  // Only the STREAMINFO MD5 altered; and none stored.
  const std::string d = (scratch.path() / "d.flac").string();
  master("d.wav");
  flac_of(a.at(a.masters, "d.wav"), d);
  put(a.at(a.archive, "d.flac"), with_stored_md5(file_bytes(d), md5_bytes(std::string(32, '7'))));
  const std::string e = (scratch.path() / "e.flac").string();
  master("e.wav");
  flac_of(a.at(a.masters, "e.wav"), e);
  put(a.at(a.archive, "e.flac"), with_stored_md5(file_bytes(e), Bytes(16, 0)));
  master("f.wav");  // missing from the archive
  const Pcm h = master("h.wav");
  put(a.at(a.archive, "h.wav"), wav_with_md5_chunk(h, true));
  const Pcm i = master("i.wav");
  put(a.at(a.archive, "i.wav"), wav_with_md5_chunk(i, false, Bytes(16, 0x11)));
  if (ambiguous) {
    master("sub/g.wav");
    fs::create_directories(a.at(a.archive, "sub"));
    flac_of(a.at(a.masters, "sub/g.wav"), a.at(a.archive, "sub/g.flac"));
    must_run({"sox", a.at(a.masters, "sub/g.wav"), a.at(a.archive, "sub/g.aiff")});
  }
  // One the masters lack.
  flac_of(write_plain_wav(scratch, "x.wav", noise_pcm(2, 16, 4410, 44100, 99)),
          a.at(a.archive, "x.flac"));
}

TEST(VerifyArchive, MastersAgainstTheirFlacCopiesAndTheirOwnChecksums) {
  Archive a;
  write_archive(a, true);
  // What the single run says of the damaged frame, for its counts.
  const ProcessResult c_alone =
      run_cli({"--json", "-a", a.at(a.masters, "c.wav"), a.at(a.archive, "c.flac")});
  const json c_doc = json::parse(c_alone.out);
  const std::string c_differences = std::to_string(c_doc["summary"]["differences"].get<int>());
  ASSERT_NE(c_differences, "0");

  const ProcessResult one = run_cli({"-r", "-a", "-j", "1", a.masters, a.archive});
  const ProcessResult two = run_cli({"-r", "-a", "-j", "2", a.masters, a.archive});
  EXPECT_EQ(one.out, two.out);
  EXPECT_EQ(one.exit_status, 2);  // the ambiguous pair is trouble
  EXPECT_EQ(two.exit_status, 2);
  EXPECT_EQ(one.err, "");  // the damage is in the lines, not on standard error
  EXPECT_EQ(
      one.out,
      "same      a.wav  in 2: a.flac\n"
      "differ    b.wav  in 2: b.flac  differences 1, dropped 120, not compared 0\n"
      "differ    c.wav  in 2: c.flac  differences " +
          c_differences +
          ", dropped 0, not compared 0, checksum failed in 2\n"
          "same      d.wav  in 2: d.flac  checksum failed in 2\n"
          "same      e.wav  in 2: e.flac\n"
          "only in 1 f.wav\n"
          "same      h.wav\n"
          "same      i.wav  checksum failed in 2\n"
          "trouble   sub/g  more than one file by this name: in 1: sub/g.wav; in 2: sub/g.aiff, "
          "sub/g.flac\n"
          "only in 2 x.flac\n"
          "total     pairs 8: same 5, differ 2, trouble 1; only in 1: 1, only in 2: 1, skipped 0, "
          "walk trouble 0; checksum failed 3; 0.00 hours of audio compared\n");

  const ProcessResult doc1 = run_cli({"-r", "-a", "--json", "-j", "1", a.masters, a.archive});
  const ProcessResult doc2 = run_cli({"-r", "-a", "--json", "-j", "2", a.masters, a.archive});
  EXPECT_EQ(doc1.out, doc2.out);
  const json doc = json::parse(doc1.out);
  EXPECT_EQ(schema_violations(json::parse(read_file(RECURSIVE_SCHEMA_PATH)), doc),
            std::vector<std::string>{});
  const json report_schema = json::parse(read_file(REPORT_SCHEMA_PATH));
  std::map<std::string, json> by_path;
  for (const json& e : doc["entries"]) {
    by_path[e["path"]] = e;
    if (e["kind"] == "pair") {
      EXPECT_EQ(schema_violations(report_schema, e["report"]), std::vector<std::string>{});
    }
  }
  EXPECT_EQ(by_path["a.wav"]["path2"], "a.flac");
  EXPECT_FALSE(by_path["h.wav"].contains("path2"));
  EXPECT_EQ(by_path["d.wav"]["checksum_failed"], json::array({2}));
  EXPECT_FALSE(by_path["a.wav"].contains("checksum_failed"));
  EXPECT_EQ(by_path["d.wav"]["report"]["files"][1]["checksum"]["matches"], false);
  EXPECT_EQ(by_path["d.wav"]["report"]["files"][1]["checksum"]["stored"], std::string(32, '7'));
  EXPECT_TRUE(by_path["e.wav"]["report"]["files"][1]["checksum"].is_null());
  EXPECT_EQ(by_path["i.wav"]["report"]["files"][1]["checksum"]["kind"], "bwf_md5");
  EXPECT_EQ(by_path["sub/g"]["candidates"],
            json({{"1", {"sub/g.wav"}}, {"2", {"sub/g.aiff", "sub/g.flac"}}}));
  EXPECT_EQ(doc["totals"]["checksum_failed"], 3);
  EXPECT_EQ(doc["totals"]["trouble"], 1);
  EXPECT_EQ(doc["exit_status"], 2);

  // The page opens with the counts and the problems, before the long table.
  const std::string page = (a.dir.path() / "report.html").string();
  EXPECT_EQ(run_cli({"-r", "-a", "--html", page, a.masters, a.archive}).exit_status, 2);
  const std::string html = read_file(page);
  const std::size_t counts = html.find("<tr><th>checksum failed (files)</th><td>3</td></tr>");
  const std::size_t problems = html.find("<h2>Problems</h2>");
  const std::size_t table = html.find("<h2>Every path</h2>");
  EXPECT_NE(counts, std::string::npos);
  EXPECT_LT(counts, problems);
  EXPECT_LT(problems, table);
  const std::string listed = html.substr(problems, table - problems);
  EXPECT_NE(listed.find("d.wav  in 2: d.flac  checksum failed in 2"), std::string::npos);
  EXPECT_NE(listed.find("only in 1 f.wav"), std::string::npos);
  EXPECT_EQ(listed.find("a.wav"), std::string::npos);  // agrees, checksum and all
  EXPECT_NE(html.find("<tr><th>only in one tree</th><td>2</td></tr>"), std::string::npos);

  // Without -a the FLAC copies are no recordings at all.
  const ProcessResult wav_only = run_cli({"-r", a.masters, a.archive});
  EXPECT_NE(wav_only.out.find("only in 1 a.wav\n"), std::string::npos);
  EXPECT_EQ(wav_only.out.find("flac"), std::string::npos);
}

// A checksum that fails makes the status 1 even when every pair agrees.
TEST(VerifyArchive, AFailedChecksumAloneMakesTheStatusOne) {
  Archive a;
  fs::create_directories(a.masters);
  fs::create_directories(a.archive);
  const TempDir scratch;
  const Pcm pcm = noise_pcm(2, 24, 20000, 48000, 4);
  const std::string wav = a.at(a.masters, "take.wav");
  put(wav, file_bytes(write_plain_wav(scratch, "t.wav", pcm)));
  const std::string flac = (scratch.path() / "take.flac").string();
  flac_of(wav, flac);
  put(a.at(a.archive, "take.flac"), with_stored_md5(file_bytes(flac), Bytes(16, 0x42)));
  const ProcessResult r = run_cli({"-r", "-a", a.masters, a.archive});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(
      r.out,
      "same      take.wav  in 2: take.flac  checksum failed in 2\n"
      "total     pairs 1: same 1, differ 0, trouble 0; only in 1: 0, only in 2: 0, skipped 0, "
      "walk trouble 0; checksum failed 1; 0.00 hours of audio compared\n");
  put(a.at(a.archive, "take.flac"), file_bytes(flac));
  EXPECT_EQ(run_cli({"-r", "-a", a.masters, a.archive}).exit_status, 0);
}

}  // namespace
