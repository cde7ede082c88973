// What wavtwin-cli --any-format refuses to compare, and the one line that the
// default mode adds when --any-format would compare what it refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/decode/audio_tools.h"
#include "tests/support/host.h"
#include "tests/support/process.h"
#include "tests/support/wav_fixture.h"

namespace {

const std::string bad_format_box = "オーディオ形式が不正です\n";

bool starts_with(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// A lossy encoding that ffmpeg or sox writes, and libsndfile's name for it.
struct Lossy {
  const char* name;
  const char* ffmpeg_encoder;  // empty for a file that sox writes
  const char* extension;
  std::uint32_t sample_rate;
  const char* encoding;
};

void PrintTo(const Lossy& l, std::ostream* os) { *os << l.name; }

class LossyInput : public testing::TestWithParam<Lossy> {};

TEST_P(LossyInput, IsRefusedWithItsEncoding) {
  const Lossy& lossy = GetParam();
  if (*lossy.ffmpeg_encoder != '\0' && !ffmpeg_encodes(lossy.ffmpeg_encoder)) {
    GTEST_SKIP() << "this ffmpeg has no " << lossy.ffmpeg_encoder << " encoder";
  }
  TempDir dir;
  const std::uint16_t channels = *lossy.ffmpeg_encoder != '\0' ? 2 : 1;
  const Pcm pcm = noise_pcm(channels, 16, lossy.sample_rate / 4, lossy.sample_rate);
  const std::string plain = write_plain_wav(dir, "plain.wav", pcm);
  const std::string encoded = (dir.path() / (std::string("lossy") + lossy.extension)).string();
  if (*lossy.ffmpeg_encoder != '\0') {
    must_run(ffmpeg_args(plain, {"-c:a", lossy.ffmpeg_encoder}, encoded));
  } else {
    must_run({"sox", plain, "-e", "gsm-full-rate", encoded});
  }

  const std::string box = encoded + " は非可逆圧縮（" + lossy.encoding + "）のため比較できません\n";
  for (const auto& [file1, file2] : {std::pair{encoded, plain}, std::pair{plain, encoded}}) {
    const ProcessResult run = run_cli({"-a", file1, file2});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, box);
    EXPECT_EQ(run.exit_status, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Encoders, LossyInput,
    testing::Values(Lossy{"mp3", "libmp3lame", ".mp3", 44100, "MPEG Layer III"},
                    Lossy{"vorbis", "libvorbis", ".ogg", 44100, "Vorbis"},
                    Lossy{"opus", "libopus", ".opus", 48000, "Opus"},
                    Lossy{"ima_adpcm", "adpcm_ima_wav", ".wav", 44100, "IMA ADPCM"},
                    Lossy{"ms_adpcm", "adpcm_ms", ".wav", 44100, "Microsoft ADPCM"},
                    Lossy{"ulaw", "pcm_mulaw", ".wav", 8000, "U-Law"},
                    Lossy{"alaw", "pcm_alaw", ".wav", 8000, "A-Law"},
                    Lossy{"gsm_wav", "", ".wav", 8000, "GSM 6.10"}),
    [](const testing::TestParamInfo<Lossy>& row) { return std::string(row.param.name); });

TEST(AnyFormatRefusal, FilesThatDoNotOpenAreNamedWithTheReason) {
  TempDir dir;
  const std::string good = write_plain_wav(dir, "good.wav", noise_pcm(2, 16, 100));
  const std::string text =
      dir.write("notes.txt", Bytes{'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'});
  const std::string empty = dir.write("empty.flac", Bytes{});
  const std::string missing = (dir.path() / "no such.flac").string();
  const struct {
    std::string file1, file2, refused, reason;  // reason: empty for libsndfile's own words
  } cases[] = {
      {good, missing, missing, missing_file_text()},
      {missing, good, missing, missing_file_text()},
      {good, text, text, ""},
      {text, good, text, ""},
      {good, empty, empty, ""},
      {dir.path().string(), good, dir.path().string(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file1 + " " + c.file2);
    const ProcessResult run = run_cli({"-a", c.file1, c.file2});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.exit_status, 2);
    const std::string start = c.refused + " を開けませんでした（";
    ASSERT_TRUE(starts_with(run.err, start)) << run.err;
    const std::string reason = run.err.substr(start.size());
    ASSERT_GT(reason.size(), std::string("）\n").size()) << run.err;
    EXPECT_EQ(reason.substr(reason.size() - std::string("）\n").size()), "）\n");
    if (!c.reason.empty()) {
      EXPECT_EQ(reason, c.reason + "）\n");
    }
  }
}

// Damage that shows only while the file is decoded: the header is sound, so
// the file opens, and the run stops at the damage.
TEST(AnyFormatRefusal, ADamagedFlacIsNamedAsUnreadable) {
  TempDir dir;
  const Pcm pcm = noise_pcm(2, 24, 22050);
  const std::string wav = write_plain_wav(dir, "sound.wav", pcm);
  const std::string whole = (dir.path() / "whole.flac").string();
  must_run({"flac", "--silent", "--force", "-o", whole, wav});
  const Bytes flac = file_bytes(whole);
  const std::string cut = dir.write("cut.flac", slice(flac, 0, flac.size() / 2));
  const std::string overwritten =
      dir.write("overwritten.flac", cat({slice(flac, 0, flac.size() / 2), Bytes(64, 'X'),
                                         slice(flac, flac.size() / 2 + 64, flac.size())}));
  const std::string claims_twice = dir.write("long.flac", with_total_frames(flac, 2 * 22050));
  const struct {
    std::string file1, file2, damaged;
    std::string reason;  // empty where the decoder's own words are taken
  } cases[] = {
      {whole, cut, cut, ""},
      {cut, whole, cut, ""},
      {whole, overwritten, overwritten, ""},
      {overwritten, wav, overwritten, ""},
      // Every frame decodes, and then the decoder has no more to give.
      {whole, claims_twice, claims_twice, "decoding ended at frame 22050 of 44100"},
  };
  // A read that gives nothing must end the run, never be asked again.
  ProcessOptions bounded;
  bounded.time_limit = std::chrono::seconds(30);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file1 + " " + c.file2);
    const ProcessResult run = run_cli({"-a", c.file1, c.file2}, bounded);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_TRUE(starts_with(run.err, c.damaged + " を読みこめませんでした（")) << run.err;
    if (!c.reason.empty()) {
      EXPECT_EQ(run.err, c.damaged + " を読みこめませんでした（" + c.reason + "）\n");
    }
    EXPECT_EQ(run.out.find("比較終了"), std::string::npos) << run.out;
  }
}

// A FLAC written to a pipe says neither its length nor its MD5, so nothing
// but its frames tells that its last one is damaged: a frame that begins
// and does not end, or whose CRC-16 fails, is no tag after the audio.
TEST(AnyFormatRefusal, ADamagedLastFrameOfAFlacWithoutALengthIsUnreadable) {
  TempDir dir;
  const Pcm pcm = noise_pcm(2, 16, 20000);
  const std::string wav = write_plain_wav(dir, "sound.wav", pcm);
  const std::string intact = write_piped_flac(dir, "intact.flac", pcm);
  const ProcessResult info =
      run_tool({"metaflac", "--show-total-samples", "--show-md5sum", intact});
  ASSERT_EQ(info.out, "0\n00000000000000000000000000000000\n") << "the fixture has a length";
  ASSERT_EQ(run_tool({"flac", "--silent", "-t", intact}).exit_status, 0);
  const ProcessResult agree = run_cli({"-a", intact, wav});
  ASSERT_EQ(agree.exit_status, 0) << agree.err;
  ASSERT_EQ(agree.err, "");

  // The last of its five frames holds 3616 frames of noise, some 14 kB:
  // 1000 bytes before the end lie well inside it, past its header.
  const Bytes flac = file_bytes(intact);
  Bytes overwritten = flac;
  overwritten[flac.size() - 1000] ^= 0x5a;
  const struct {
    const char* name;
    Bytes bytes;
  } damaged[] = {
      {"cut", slice(flac, 0, flac.size() - 1000)},
      {"overwritten", overwritten},
  };
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.name);
    const std::string file = dir.write(std::string(d.name) + ".flac", d.bytes);
    ASSERT_NE(run_tool({"flac", "--silent", "-t", file}).exit_status, 0) << "flac -t passes it";
    const std::string box = file + " を読みこめませんでした（";
    for (const auto& [file1, file2] :
         {std::pair{intact, file}, std::pair{file, wav}, std::pair{file, file}}) {
      const ProcessResult run = run_cli({"-a", file1, file2});
      EXPECT_EQ(run.exit_status, 2) << run.out;
      EXPECT_TRUE(starts_with(run.err, box)) << run.err;
      EXPECT_EQ(run.out.find("比較終了"), std::string::npos) << run.out;
    }
    // Through a pipe, the spooled bytes tell the same (a bash pipe: Linux's).
    if (!host_is_windows()) {
      const ProcessResult piped = run_process(
          {"/bin/bash", "-c", "exec \"$0\" -a \"$1\" <(cat \"$2\")", cli_path(), intact, file});
      EXPECT_EQ(piped.exit_status, 2) << piped.out;
      EXPECT_NE(piped.err.find(" を読みこめませんでした（"), std::string::npos) << piped.err;
    }
  }
}

TEST(AnyFormatRefusal, FormatsThatDisagreeAreRefused) {
  TempDir dir;
  const auto flac_of = [&](const std::string& stem, const Pcm& pcm) {
    const std::string wav = write_plain_wav(dir, stem + ".wav", pcm);
    const std::string out = (dir.path() / (stem + ".flac")).string();
    must_run({"flac", "--silent", "--force", "--channel-map=none", "-o", out, wav});
    return out;
  };
  const std::string stereo24 = flac_of("stereo24", noise_pcm(2, 24, 4000));
  const std::string stereo16 = flac_of("stereo16", noise_pcm(2, 16, 4000));
  const std::string rate48k = flac_of("rate48k", noise_pcm(2, 24, 4000, 48000));
  const std::string six24 = flac_of("six24", noise_pcm(6, 24, 4000));
  const std::string float_wav = (dir.path() / "float.wav").string();
  must_run({"sox", (dir.path() / "stereo24.wav").string(), "-e", "floating-point", "-b", "32",
            float_wav});
  const struct {
    std::string file1, file2;
  } cases[] = {
      {stereo16, stereo24}, {stereo24, rate48k},   {stereo24, six24},
      {six24, stereo24},    {stereo24, float_wav},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file1 + " " + c.file2);
    const ProcessResult run = run_cli({"-a", c.file1, c.file2});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, bad_format_box);
    EXPECT_EQ(run.exit_status, 2);
  }
}

// Without --any-format: the box, and after it the hint only where
// --any-format would compare the pair, which it then does.
TEST(AnyFormatHint, FollowsTheBoxOnlyWhereAnyFormatWouldCompare) {
  TempDir dir;
  const Pcm s24 = noise_pcm(2, 24, 4000);
  const Pcm s16 = noise_pcm(2, 16, 4000);
  const std::string plain24 = write_plain_wav(dir, "plain24.wav", s24);
  const std::string plain16 = write_plain_wav(dir, "plain16.wav", s16);
  const std::string extensible = (dir.path() / "extensible.wav").string();
  must_run({"sox", plain24, extensible});
  const std::string flac = (dir.path() / "sound.flac").string();
  must_run({"flac", "--silent", "--force", "-o", flac, plain24});
  const std::string bwf_as_written = (dir.path() / "bwf.wav").string();
  must_run(ffmpeg_args(plain16, {"-c:a", "pcm_s16le", "-write_bext", "1"}, bwf_as_written));
  const std::string bwf =
      dir.write("bext-first.wav", chunk_moved_first(file_bytes(bwf_as_written), "bext"));
  const std::string mp3 = (dir.path() / "sound.mp3").string();
  const bool have_mp3 = ffmpeg_encodes("libmp3lame");
  if (have_mp3) must_run(ffmpeg_args(plain16, {"-c:a", "libmp3lame"}, mp3));
  const std::string text = dir.write("notes.txt", Bytes{'t', 'e', 'x', 't'});
  const std::string missing = (dir.path() / "missing.wav").string();

  const std::string wavex24 = "WAVEX (Microsoft), Signed 24 bit PCM";
  const std::string decoded = "wavtwin-cli: --any-format compares ";
  const struct {
    std::string file1, file2, err;
    bool compared;  // by --any-format
  } cases[] = {
      {extensible, extensible,
       bad_format_box + decoded + "the two files by their decoded samples (" + wavex24 + "; " +
           wavex24 + ")\n",
       true},
      {plain24, flac,
       flac + " を開けませんでした\n" + decoded + flac +
           " by its decoded samples (FLAC (Free Lossless Audio Codec), Signed 24 bit PCM)\n",
       true},
      {bwf, plain16,
       bwf + " を開けませんでした\n" + decoded + bwf +
           " by its decoded samples (WAV (Microsoft), Signed 16 bit PCM)\n",
       true},
      {plain16, missing, missing + " を開けませんでした\n", false},
      {text, plain16, text + " を開けませんでした\n", false},
      {plain16, plain24, bad_format_box, false},
      {plain16, have_mp3 ? mp3 : missing, (have_mp3 ? mp3 : missing) + " を開けませんでした\n",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file1 + " " + c.file2);
    const ProcessResult run = run_cli({c.file1, c.file2});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run_cli({"-a", c.file1, c.file2}).exit_status, c.compared ? 0 : 2);
  }
  // A device that never ends: the WAV reader refuses it by its first bytes,
  // and looking for the hint must not read it to its end.
  if (!host_is_windows()) {
    const ProcessResult device = run_cli({plain16, "/dev/zero"});
    EXPECT_EQ(device.err, "/dev/zero を開けませんでした\n");
    EXPECT_EQ(device.exit_status, 2);
  }

  // The bext chunk before the format chunk is what the default mode refuses:
  // the file as ffmpeg wrote it, with bext after fmt, compares.
  EXPECT_EQ(riff_chunk_ids(file_bytes(bwf_as_written)).at(0), "fmt ");
  EXPECT_EQ(run_cli({bwf_as_written, plain16}).exit_status, 0);
}

}  // namespace

// Chunk sizes that run past the end of the file, up to the largest a
// 64-bit field holds: the walk over the chunks ends, never wraps round.
TEST(AnyFormatRefusal, ChunkSizesPastTheEndEndTheWalk) {
  TempDir dir;
  const Bytes riff_guid{'r',  'i',  'f',  'f',  0x2E, 0x91, 0xCF, 0x11,
                        0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00};
  const Bytes wave_guid{'w',  'a',  'v',  'e',  0xF3, 0xAC, 0xD3, 0x11,
                        0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
  const Bytes junk_guid{'j',  'u',  'n',  'k',  0xF3, 0xAC, 0xD3, 0x11,
                        0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
  ProcessOptions bounded;
  bounded.time_limit = std::chrono::seconds(30);
  for (const std::uint64_t size :
       {~std::uint64_t{0} - 6, ~std::uint64_t{0} - 30, std::uint64_t{1} << 40}) {
    SCOPED_TRACE(size);
    Bytes chunk_size(8);
    for (std::size_t i = 0; i < 8; ++i) chunk_size[i] = static_cast<unsigned char>(size >> (8 * i));
    const Bytes file_size{100, 0, 0, 0, 0, 0, 0, 0};
    const std::string w64 = dir.write(
        "wrap.w64", cat({riff_guid, file_size, wave_guid, junk_guid, chunk_size, Bytes(36, 0)}));
    const ProcessResult run = run_cli({"-a", w64, w64}, bounded);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 2);
  }
}
