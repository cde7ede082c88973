// The checksums that files carry of their own samples, checked with
// --any-format in the same run: a FLAC's STREAMINFO MD5 over its decoded
// samples, a WAV's `MD5 ` chunk over its data chunk. A file that fails its
// own is damaged, whatever its copy says: one line on standard error, its
// `checksum` in --json and an exit status of at least 1.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "decode/flac_md5.h"
#include "tests/decode/audio_tools.h"
#include "tests/report/json_schema.h"
#include "tests/support/process.h"
#include "tests/support/wav_fixture.h"

namespace {

using nlohmann::json;

std::string damaged(const std::string& name) {
  return "wavtwin-cli: " + name +
         ": its stored MD5 does not match its samples: the file is damaged\n";
}

std::string metaflac_md5(const std::string& flac) {
  const ProcessResult r = run_tool({"metaflac", "--show-md5sum", flac});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  return r.out.substr(0, 32);
}

json checked(const std::string& file1, const std::string& file2, int& status) {
  const ProcessResult run = run_cli({"--json", "-a", file1, file2});
  status = run.exit_status;
  const json report = json::parse(run.out);
  static const json schema = json::parse(read_file(REPORT_SCHEMA_PATH));
  EXPECT_EQ(schema_violations(schema, report), std::vector<std::string>{});
  return report;
}

// Each width of FLAC's layout (one, two and three bytes a sample), with the
// MD5 that flac or ffmpeg stored and
// metaflac shows; and against a master cut short, where the run stops early
// and the rest of the FLAC is read for its check.
TEST(FlacMd5, MatchesTheDecodedSamplesInEveryWidth) {
  TempDir dir;
  const struct {
    std::uint16_t channels, bits;
    bool by_ffmpeg;  // flac refuses more than two channels without the extensible form
  } cases[] = {{2, 16, false}, {1, 8, false}, {2, 24, false}, {3, 24, true}, {2, 16, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.channels) + " x " + std::to_string(c.bits));
    const Pcm pcm = noise_pcm(c.channels, c.bits, 30000, 44100, c.bits);
    const std::string name =
        std::to_string(c.channels) + "-" + std::to_string(c.bits) + (c.by_ffmpeg ? "-ffmpeg" : "");
    const std::string wav = write_plain_wav(dir, name + ".wav", pcm);
    const std::string flac = (dir.path() / (name + ".flac")).string();
    if (c.by_ffmpeg) {
      must_run(ffmpeg_args(wav, {"-c:a", "flac"}, flac));
    } else {
      must_run({"flac", "--silent", "--force", "-o", flac, wav});
    }
    const std::string stored = metaflac_md5(flac);
    ASSERT_NE(stored, std::string(32, '0'));

    int status = 0;
    const json whole = checked(wav, flac, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(whole["files"][0]["checksum"].is_null());
    EXPECT_EQ(
        whole["files"][1]["checksum"],
        json({{"kind", "flac_md5"}, {"stored", stored}, {"computed", stored}, {"matches", true}}));

    const std::string cut = write_plain_wav(dir, name + "-cut.wav", drop_frames(pcm, 10000, 20000));
    const json early = checked(cut, flac, status);
    EXPECT_EQ(status, 1);  // frames of the FLAC not compared
    EXPECT_GT(early["summary"]["not_compared"]["file2"], 0);
    EXPECT_EQ(early["files"][1]["checksum"]["computed"], stored);
    // FLAC first, and a run stopped by no agreement within reach.
    const std::string other =
        write_plain_wav(dir, name + "-other.wav", noise_pcm(c.channels, c.bits, 30000, 44100, 99));
    const json unrelated = checked(flac, other, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(unrelated["files"][0]["checksum"]["computed"], stored);
  }
}

// Depths that are not whole bytes, which neither flac nor ffmpeg writes from
// a file: each 32-bit word's value, shifted down, in as many bytes as the
// depth needs; and blocks read again or after a gap, as a seek gives them.
TEST(FlacMd5, TheLayoutOfEveryDepthAndOnlyTheStretchFromTheStart) {
  using wavtwin::flac_md5_start;
  const std::int32_t values[] = {0, 1, -1, 12345, -54321, 300000, -300001, 7};
  for (const int bits : {4, 12, 20, 24, 28}) {
    SCOPED_TRACE(bits);
    Bytes words;
    Bytes expected;
    const int width = (bits + 7) / 8;
    for (const std::int32_t v : values) {
      const std::int32_t in_range = v % (1 << (bits - 1));
      const auto word = static_cast<std::uint32_t>(in_range) << (32 - bits);
      for (int k = 0; k < 4; ++k) words.push_back(static_cast<unsigned char>(word >> (8 * k)));
      for (int k = 0; k < width; ++k) {
        expected.push_back(
            static_cast<unsigned char>(static_cast<std::uint32_t>(in_range) >> (8 * k)));
      }
    }
    wavtwin::FlacMd5 md5 = flac_md5_start({}, bits);
    wavtwin::flac_md5_take(md5, 0, words.data(), 8);
    wavtwin::flac_md5_take(md5, 0, words.data(), 16);       // read again: the rest only
    wavtwin::flac_md5_take(md5, 24, words.data() + 24, 8);  // after a gap: nothing
    wavtwin::flac_md5_take(md5, 16, words.data() + 16, 16);
    EXPECT_EQ(md5.hashed, words.size());
    const wavtwin::Md5Digest digest = wavtwin::flac_md5_digest(md5);
    EXPECT_EQ(Bytes(digest.begin(), digest.end()), md5_bytes(md5sum_of(expected)));
  }
}

// The ways an archive copy's checksum tells what happened to it.
TEST(FlacMd5, ADamagedFileIsSaidWhateverItsCopySays) {
  TempDir dir;
  const Pcm pcm = noise_pcm(2, 16, 44100, 44100, 3);
  const std::string master = write_plain_wav(dir, "master.wav", pcm);
  const std::string good = write_verbatim_flac(dir, "good.flac", pcm);
  const Bytes flac = file_bytes(good);
  const std::string stored = metaflac_md5(good);
  Bytes other_md5 = md5_bytes(stored);
  other_md5[5] ^= 0x40;

  const struct {
    const char* name;
    Bytes bytes;
    int status;
    bool said;             // the line on standard error
    const char* checksum;  // "null", "matches", "fails", or "none" for trouble
    bool samples_agree;
  } cases[] = {
      {"good", flac, 0, false, "matches", true},
      // The header's MD5 alone was altered: the samples are intact.
      {"md5-altered", with_stored_md5(flac, other_md5), 1, true, "fails", true},
      {"md5-none", with_stored_md5(flac, Bytes(16, 0)), 0, false, "null", true},
      // Bytes of a frame overwritten with its CRC made right again: the
      // decoder takes them, the comparison finds them, and so does the MD5.
      {"frame-overwritten", verbatim_frame_changed(flac, pcm, 3, 64, true), 1, true, "fails",
       false},
      // Without the CRC made right the decoder gives up: trouble, and no
      // checksum is told for a file that could not be read.
      {"frame-broken", verbatim_frame_changed(flac, pcm, 3, 64, false), 2, false, "none", false},
  };
  const ProcessResult agree = run_cli({"-a", master, good});
  ASSERT_EQ(agree.exit_status, 0) << agree.err;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.write(std::string(c.name) + ".flac", c.bytes);
    const ProcessResult run = run_cli({"-a", master, file});
    EXPECT_EQ(run.exit_status, c.status) << run.err;
    if (c.said) {
      EXPECT_EQ(run.err, damaged(file));
    } else if (c.status != 2) {
      EXPECT_EQ(run.err, "");
    }
    if (c.samples_agree) {
      EXPECT_EQ(run.out, agree.out);  // the log is the same
    }
    if (c.status == 2) continue;

    int status = 0;
    const json doc = checked(master, file, status);
    EXPECT_EQ(status, c.status);
    const json& sum = doc["files"][1]["checksum"];
    if (std::string(c.checksum) == "null") {
      EXPECT_TRUE(sum.is_null());
      continue;
    }
    EXPECT_EQ(sum["kind"], "flac_md5");
    EXPECT_EQ(sum["matches"], std::string(c.checksum) == "matches");
    EXPECT_EQ(sum["stored"], metaflac_md5(file));
    // The samples are the good ones unless a frame was changed.
    EXPECT_EQ(sum["computed"] == stored, c.samples_agree);
    EXPECT_EQ(doc["summary"]["differences"] == 0, c.samples_agree);
  }

  // The damaged file first: its own checksum counts as file 2's does.
  const std::string altered = (dir.path() / "md5-altered.flac").string();
  const ProcessResult first = run_cli({"-a", altered, master});
  EXPECT_EQ(first.exit_status, 1);
  EXPECT_EQ(first.err, damaged(altered));
  EXPECT_EQ(first.out, agree.out);

  // Both files damaged: a line for each, file 1's first.
  const ProcessResult both = run_cli({"-a", altered, altered});
  EXPECT_EQ(both.exit_status, 1);
  EXPECT_EQ(both.err, damaged(altered) + damaged(altered));

  // The HTML report names the file that failed its own checksum.
  const std::string page = (dir.path() / "report.html").string();
  const ProcessResult html = run_cli({"-a", "--html", page, master, altered});
  EXPECT_EQ(html.exit_status, 1);
  const std::string text = read_file(page);
  EXPECT_NE(text.find("File 2 (" + altered + ") failed its own checksum"), std::string::npos);
  EXPECT_NE(text.find("FLAC MD5 does not match: stored <code>" + metaflac_md5(altered)),
            std::string::npos);
  EXPECT_EQ(text.find("File 1 ("), std::string::npos);
}

// A FLAC long enough to be decoded by several decoders at once, in
// stretches, against its WAV: its samples are still hashed in order.
TEST(FlacMd5, IsTakenInOrderWhenSeveralDecodersShareTheFile) {
  TempDir dir;
  const Pcm pcm = noise_pcm(2, 16, 200000, 44100, 21);
  const std::string master = write_plain_wav(dir, "master.wav", pcm);
  const std::string flac = (dir.path() / "long.flac").string();
  must_run({"flac", "--silent", "--force", "-o", flac, master});
  Bytes other_md5 = md5_bytes(metaflac_md5(flac));
  other_md5[0] ^= 0x01;
  const std::string altered =
      dir.write("altered.flac", with_stored_md5(file_bytes(flac), other_md5));
  for (const auto& [file, matches] : {std::pair{flac, true}, std::pair{altered, false}}) {
    SCOPED_TRACE(file);
    int status = 0;
    const json doc = checked(master, file, status);
    EXPECT_EQ(status, matches ? 0 : 1);
    EXPECT_EQ(doc["files"][1]["checksum"]["computed"], metaflac_md5(flac));
    EXPECT_EQ(doc["files"][1]["checksum"]["matches"], matches);
  }
}

// A WAV's `MD5 ` chunk, before the data chunk or after it, checked against
// the data chunk's bytes.
TEST(BwfMd5, TheChunkIsCheckedWhereverItStands) {
  TempDir dir;
  const Pcm pcm = noise_pcm(2, 24, 30000, 48000, 11);
  const std::string plain = write_plain_wav(dir, "plain.wav", pcm);
  const std::string data_md5 = md5sum_of(pcm.samples);
  Bytes wrong = md5_bytes(data_md5);
  wrong[0] ^= 1;
  const struct {
    const char* name;
    bool after_data;
    std::optional<Bytes> stored;
    bool matches;
  } cases[] = {
      {"before", false, {}, true},
      {"after", true, {}, true},
      {"bad-before", false, wrong, false},
      {"bad-after", true, wrong, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file =
        dir.write(std::string(c.name) + ".wav", wav_with_md5_chunk(pcm, c.after_data, c.stored));
    const ProcessResult run = run_cli({"-a", plain, file});
    EXPECT_EQ(run.exit_status, c.matches ? 0 : 1);
    EXPECT_EQ(run.err, c.matches ? "" : damaged(file));
    int status = 0;
    const json doc = checked(plain, file, status);
    EXPECT_TRUE(doc["files"][0]["checksum"].is_null());
    const json& sum = doc["files"][1]["checksum"];
    EXPECT_EQ(sum["kind"], "bwf_md5");
    EXPECT_EQ(sum["computed"], data_md5);
    EXPECT_EQ(sum["matches"], c.matches);
    // The WAV reader reads the same file as before, checksum or none.
    EXPECT_EQ(run_cli({plain, file}).exit_status, 0);
  }

  // A chunk of odd size before the data is followed by its pad byte: the
  // chunks after it are where their sizes say.
  const Bytes list = {'L', 'I', 'S', 'T', 5, 0, 0, 0, 'I', 'N', 'F', 'O', 'x', 0};
  const std::string padded = dir.write("padded-list.wav", wav_with_md5_chunk(pcm, true, {}, list));
  int status = 0;
  const json doc = checked(plain, padded, status);
  EXPECT_EQ(status, 0);
  const json& sum = doc["files"][1]["checksum"];
  ASSERT_TRUE(sum.is_object()) << sum;
  EXPECT_EQ(sum["kind"], "bwf_md5");
  EXPECT_EQ(sum["matches"], true);
}

// An `MD5 ` chunk of any size but 16 holds no digest: it is said, on
// standard error and in --json, and checks nothing, so the status is what
// the comparison gives.
TEST(BwfMd5, AChunkThatHoldsNoDigestIsSaidAndChecksNothing) {
  TempDir dir;
  const Pcm pcm = noise_pcm(2, 16, 3000, 48000, 12);
  const std::string plain = write_plain_wav(dir, "plain.wav", pcm);
  const std::string differs = write_plain_wav(dir, "differs.wav", corrupt_frames(pcm, 100, 3));
  for (const std::size_t size : {0, 12, 15, 20}) {
    for (const bool after_data : {false, true}) {
      const std::string name = std::to_string(size) + (after_data ? "-after" : "-before") + ".wav";
      SCOPED_TRACE(name);
      const std::string file =
          dir.write(name, wav_with_md5_chunk(pcm, after_data, Bytes(size, 0x3c)));
      const std::string said = "wavtwin-cli: " + file + ": its MD5 chunk holds " +
                               std::to_string(size) +
                               " bytes, not 16: its checksum cannot be checked\n";
      const ProcessResult run = run_cli({"-a", plain, file});
      EXPECT_EQ(run.exit_status, 0);
      EXPECT_EQ(run.err, said);
      EXPECT_EQ(run_cli({"-a", differs, file}).exit_status, 1);
      int status = 0;
      const json doc = checked(plain, file, status);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(doc["files"][1]["checksum"],
                json({{"kind", "bwf_md5"}, {"chunk_bytes", size}, {"matches", nullptr}}));
    }
  }
  // The HTML report says so too, and names no damaged file.
  const std::string twelve = (dir.path() / "12-after.wav").string();
  const std::string page = (dir.path() / "report.html").string();
  ASSERT_EQ(run_cli({"-a", "--html", page, plain, twelve}).exit_status, 0);
  const std::string text = read_file(page);
  EXPECT_NE(text.find("MD5 chunk of 12 bytes, not 16: cannot be checked"), std::string::npos);
  EXPECT_EQ(text.find("failed its own checksum"), std::string::npos);

  // Beside a chunk of 16 bytes, one of another size changes nothing.
  const Bytes good = wav_with_md5_chunk(pcm, false);
  const Bytes extra = {'M', 'D', '5', ' ', 4, 0, 0, 0, 1, 2, 3, 4};
  const std::string both = dir.write("both.wav", cat({good, extra}));
  const ProcessResult run = run_cli({"-a", plain, both});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, "");
}

}  // namespace
