// wavtwin-cli --any-format over files that sox, ffmpeg and flac write: the
// log of two decoded files is the log of two plain 32-bit WAV files that
// hold the samples libsndfile decodes from them, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/decode/audio_tools.h"
#include "tests/support/host.h"
#include "tests/support/process.h"
#include "tests/support/wav_fixture.h"

namespace {

using Command = std::vector<std::string> (*)(const std::string& in, const std::string& out);

std::vector<std::string> sox(const std::string& in, const std::string& out) {
  return {"sox", in, out};
}
std::vector<std::string> ffmpeg_s24(const std::string& in, const std::string& out) {
  return ffmpeg_args(in, {"-c:a", "pcm_s24le"}, out);
}
std::vector<std::string> ffmpeg_s16(const std::string& in, const std::string& out) {
  return ffmpeg_args(in, {"-c:a", "pcm_s16le"}, out);
}
std::vector<std::string> ffmpeg_bwf(const std::string& in, const std::string& out) {
  return ffmpeg_args(in, {"-c:a", "pcm_s24le", "-write_bext", "1"}, out);
}
std::vector<std::string> ffmpeg_rf64(const std::string& in, const std::string& out) {
  return ffmpeg_args(in, {"-c:a", "pcm_s24le", "-rf64", "always"}, out);
}
std::vector<std::string> ffmpeg_flac(const std::string& in, const std::string& out) {
  return ffmpeg_args(in, {"-c:a", "flac"}, out);
}
// FLAC written to a pipe: ffmpeg cannot go back to put the length in its
// header, so the decoder learns it only at the end.
std::vector<std::string> ffmpeg_flac_streamed(const std::string& in, const std::string& out) {
  return {"bash", "-c",
          "ffmpeg -nostdin -hide_banner -loglevel error -i \"$0\" -c:a flac -f flac - | cat > "
          "\"$1\"",
          in, out};
}
std::vector<std::string> flac(const std::string& in, const std::string& out) {
  // A canonical WAV of more than two channels names no speakers; flac needs to be
  // told that it need not either.
  return {"flac", "--silent", "--force", "--channel-map=none", "-o", out, in};
}

// How one tool writes a canonical WAV over again, and what it should write.
struct Writer {
  const char* name;
  std::uint16_t channels;
  std::uint16_t bits;
  const char* extension;
  Command command;
  const char* magic;         // the written file's first four bytes
  std::uint16_t format_tag;  // of its format chunk; 0 outside RIFF
  bool bext_first = false;   // move its bext chunk before the format chunk
};

void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

const Writer writers[] = {
    {"sox_stereo24_wav", 2, 24, ".wav", sox, "RIFF", 0xFFFE},
    {"ffmpeg_stereo24_wav", 2, 24, ".wav", ffmpeg_s24, "RIFF", 0xFFFE},
    {"sox_6ch24_wav", 6, 24, ".wav", sox, "RIFF", 0xFFFE},
    {"ffmpeg_6ch16_wav", 6, 16, ".wav", ffmpeg_s16, "RIFF", 0xFFFE},
    {"ffmpeg_bwf24_bext_first", 2, 24, ".wav", ffmpeg_bwf, "RIFF", 0xFFFE, true},
    {"ffmpeg_rf64_24", 2, 24, ".wav", ffmpeg_rf64, "RF64", 0xFFFE},
    {"sox_aiff24", 2, 24, ".aiff", sox, "FORM", 0},
    {"flac_stereo24", 2, 24, ".flac", flac, "fLaC", 0},
    {"flac_6ch16", 6, 16, ".flac", flac, "fLaC", 0},
    {"ffmpeg_flac24", 2, 24, ".flac", ffmpeg_flac, "fLaC", 0},
    {"ffmpeg_flac24_streamed", 2, 24, ".flac", ffmpeg_flac_streamed, "fLaC", 0},
};

// The file `writer` makes of these samples, by way of a canonical WAV.
std::string written(const TempDir& dir, const Writer& writer, const std::string& stem,
                    const Pcm& pcm) {
  const std::string plain = write_plain_wav(dir, stem + "-plain.wav", pcm);
  const std::string out = (dir.path() / (stem + writer.extension)).string();
  must_run(writer.command(plain, out));
  if (writer.bext_first)
    dir.write(stem + writer.extension, chunk_moved_first(file_bytes(out), "bext"));
  return out;
}

// One edit of the copy, made to its samples before the tool writes it, and
// the lines of the log that show it.
struct Edit {
  const char* name;
  Pcm (*apply)(const Pcm&);
  int status;
  const char* shows;
};

const Edit edits[] = {
    {"identical", [](const Pcm& p) { return p; }, 0, ""},
    {"drop", [](const Pcm& p) { return drop_frames(p, 5000, 120); }, 1,
     "  ファイル２は 120 サンプルドロップしています\n"},
    {"corrupted", [](const Pcm& p) { return corrupt_frames(p, 9000, 7); }, 1,
     "  長さ 7 サンプルのデータが化けています\n"},
    {"corrupted_then_drop",
     [](const Pcm& p) { return drop_frames(corrupt_frames(p, 14000, 3), 14003, 40); }, 1,
     "  長さ 3 サンプルのデータが化けています\n"
     "  ファイル２は 40 サンプルドロップしています\n"},
    {"leading_silence_and_drop",
     [](const Pcm& p) { return insert_silence(drop_frames(p, 5000, 120), 0, 50); }, 1,
     "ファイル２の無音部分は 50 サンプルです\n"},
};

class DecodedLog : public testing::TestWithParam<Writer> {};

TEST_P(DecodedLog, IsThePlainLogOfTheDecodedSamples) {
  const Writer& writer = GetParam();
  TempDir dir;
  const Pcm source = noise_pcm(writer.channels, writer.bits, 20000);
  const std::string original = written(dir, writer, "original", source);

  // The tool wrote what the row is about.
  const Bytes image = file_bytes(original);
  ASSERT_GE(image.size(), 4u);
  EXPECT_EQ(std::string(image.begin(), image.begin() + 4), writer.magic);
  if (writer.format_tag != 0) {
    EXPECT_EQ(wav_format_tag(image), writer.format_tag);
  }
  if (writer.bext_first) {
    EXPECT_EQ(riff_chunk_ids(image).at(0), "bext");
  }

  const std::string a32 = write_int32_wav(dir, "a32.wav", source);
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    const Pcm edited = edit.apply(source);
    const std::string copy = written(dir, writer, std::string("copy-") + edit.name, edited);
    const std::string b32 = write_int32_wav(dir, std::string("b32-") + edit.name + ".wav", edited);

    const ProcessResult plain = run_cli({a32, b32});
    ASSERT_EQ(plain.err, "");
    ASSERT_EQ(plain.exit_status, edit.status) << plain.out;
    EXPECT_NE(plain.out.find(edit.shows), std::string::npos) << plain.out;

    const ProcessResult decoded = run_cli({"-a", original, copy});
    EXPECT_EQ(decoded.err, "");
    EXPECT_EQ(decoded.out, plain.out);
    EXPECT_EQ(decoded.exit_status, plain.exit_status);
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, DecodedLog, testing::ValuesIn(writers),
                         [](const testing::TestParamInfo<Writer>& row) {
                           return std::string(row.param.name);
                         });

// The same samples agree whatever holds them: the log is the one of the
// plain 32-bit file against itself.
TEST(DecodedLog, TheSameSamplesAgreeAcrossContainers) {
  TempDir dir;
  const Pcm s24 = noise_pcm(2, 24, 8000, 44100, 3);
  const Pcm s16 = noise_pcm(2, 16, 8000, 44100, 4);
  const Pcm u8 = noise_pcm(1, 8, 8000, 22050, 5);
  const std::string wav24 = write_plain_wav(dir, "s24.wav", s24);
  const std::string wav16 = write_plain_wav(dir, "s16.wav", s16);
  const std::string wav8 = write_plain_wav(dir, "u8.wav", u8);
  const std::string flac24 = (dir.path() / "s24.flac").string();
  const std::string flac16 = (dir.path() / "s16.flac").string();
  const std::string ffmpeg_flac16 = (dir.path() / "s16-ffmpeg.flac").string();
  const std::string aiff8 = (dir.path() / "s8.aiff").string();
  const std::string sox_wav24 = (dir.path() / "s24-sox.wav").string();
  must_run(flac(wav24, flac24));
  must_run(flac(wav16, flac16));
  must_run(ffmpeg_flac(wav16, ffmpeg_flac16));
  must_run({"sox", wav8, "-e", "signed-integer", "-b", "8", aiff8});
  must_run(sox(wav24, sox_wav24));

  const struct {
    std::string file1, file2;
    const Pcm& samples;
  } cases[] = {
      {wav24, flac24, s24}, {flac24, wav24, s24},        {sox_wav24, flac24, s24},
      {wav16, flac16, s16}, {ffmpeg_flac16, wav16, s16}, {flac16, ffmpeg_flac16, s16},
      {wav8, aiff8, u8},    {aiff8, wav8, u8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file1 + " " + c.file2);
    const std::string a32 = write_int32_wav(dir, "a32.wav", c.samples);
    const ProcessResult plain = run_cli({a32, a32});
    ASSERT_EQ(plain.exit_status, 0);
    const ProcessResult decoded = run_cli({"-a", c.file1, c.file2});
    EXPECT_EQ(decoded.exit_status, 0);
    EXPECT_EQ(decoded.err, "");
    EXPECT_EQ(decoded.out, plain.out);
  }
}

// A FLAC of no audio frame, as ffmpeg writes one for no samples and flac
// for an empty input, is valid (`flac -t` passes it): a file of 0 frames,
// compared as the plain files of 0 frames are.
TEST(DecodedLog, AFlacOfNoAudioFrameIsAFileOfNoFrames) {
  TempDir dir;
  const Pcm none = noise_pcm(2, 16, 0);
  const Pcm some = noise_pcm(2, 16, 300);
  const std::string empty_wav = write_plain_wav(dir, "empty.wav", none);
  const std::string sound_wav = write_plain_wav(dir, "sound.wav", some);
  const std::string from_ffmpeg = (dir.path() / "ffmpeg.flac").string();
  must_run(ffmpeg_flac(empty_wav, from_ffmpeg));
  const std::string from_flac = write_piped_flac(dir, "flac.flac", none);
  const std::string none32 = write_int32_wav(dir, "none32.wav", none);
  const std::string some32 = write_int32_wav(dir, "some32.wav", some);
  const ProcessResult none_plain = run_cli({none32, none32});
  ASSERT_EQ(none_plain.exit_status, 0);
  const ProcessResult longer_plain = run_cli({some32, none32});
  ASSERT_EQ(longer_plain.exit_status, 1);

  for (const std::string& flac : {from_ffmpeg, from_flac}) {
    SCOPED_TRACE(flac);
    ASSERT_EQ(run_tool({"flac", "--silent", "-t", flac}).exit_status, 0);
    for (const auto& [file1, file2] :
         {std::pair{empty_wav, flac}, std::pair{flac, empty_wav}, std::pair{flac, flac}}) {
      const ProcessResult run = run_cli({"-a", file1, file2});
      EXPECT_EQ(run.exit_status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.out, none_plain.out);
    }
    const ProcessResult longer = run_cli({"-a", sound_wav, flac});
    EXPECT_EQ(longer.exit_status, 1) << longer.err;
    EXPECT_EQ(longer.out, longer_plain.out);
  }
}

// Containers that our own chunk walk reads: Wave64 floats and doubles from
// ffmpeg against WAV files of the same samples, and BW64 (ffmpeg's RF64
// with its id rewritten). A drop in the copy is told as between the plain
// WAV files; the JSON names the container.
TEST(DecodedLog, WalkedContainersGiveThePlainLog) {
  TempDir dir;
  const Pcm source = noise_pcm(2, 16, 12000, 44100, 7);
  const std::string a16 = write_plain_wav(dir, "a16.wav", source);
  const std::string b16 = write_plain_wav(dir, "b16.wav", drop_frames(source, 4000, 33));
  const auto made = [&](const std::string& in, const std::string& out,
                        std::vector<std::string> options) {
    const std::string path = (dir.path() / out).string();
    must_run(ffmpeg_args(in, std::move(options), path));
    return path;
  };
  const std::string bw64_of_rf64 = [&] {
    Bytes rf64 = file_bytes(made(a16, "a24-rf64.wav", {"-c:a", "pcm_s24le", "-rf64", "always"}));
    EXPECT_EQ(std::string(rf64.begin(), rf64.begin() + 4), "RF64");
    std::copy_n("BW64", 4, rf64.begin());
    return dir.write("a24.bw64", rf64);
  }();
  const struct {
    std::string file1, file2;    // with -a
    std::string plain1, plain2;  // without
    const char* container;       // of file 1 in --json
    const char* sample_kind;
  } cases[] = {
      {made(a16, "af.w64", {"-c:a", "pcm_f32le", "-f", "w64"}),
       made(b16, "bf.wav", {"-c:a", "pcm_f32le"}), made(a16, "af.wav", {"-c:a", "pcm_f32le"}),
       (dir.path() / "bf.wav").string(), "W64 (SoundFoundry WAVE 64)", "float"},
      {made(a16, "ad.w64", {"-c:a", "pcm_f64le", "-f", "w64"}),
       made(b16, "bd.wav", {"-c:a", "pcm_f64le"}), made(a16, "ad.wav", {"-c:a", "pcm_f64le"}),
       (dir.path() / "bd.wav").string(), "W64 (SoundFoundry WAVE 64)", "double"},
      {bw64_of_rf64, made(b16, "b24.wav", {"-c:a", "pcm_s24le"}),
       made(a16, "a24.wav", {"-c:a", "pcm_s24le"}), (dir.path() / "b24.wav").string(), "BW64 (EBU)",
       "int24"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file1);
    const ProcessResult plain = run_cli({"-a", c.plain1, c.plain2});
    ASSERT_EQ(plain.exit_status, 1) << plain.err;
    ASSERT_NE(plain.out.find("  ファイル２は 33 サンプルドロップしています\n"), std::string::npos)
        << plain.out;
    const ProcessResult decoded = run_cli({"-a", c.file1, c.file2});
    EXPECT_EQ(decoded.err, "");
    EXPECT_EQ(decoded.out, plain.out);
    EXPECT_EQ(decoded.exit_status, 1);
    // Through a pipe, the spooled bytes are walked the same way (bash's
    // pipes; on Windows cli.windows_against_linux pipes them).
    if (!host_is_windows()) {
      const ProcessResult piped = run_process(
          {"/bin/bash", "-c", "exec \"$0\" -a <(cat \"$1\") \"$2\"", cli_path(), c.file1, c.file2});
      EXPECT_EQ(piped.out, plain.out);
    }
    const ProcessResult json = run_cli({"--json", "-a", c.file1, c.file2});
    EXPECT_NE(json.out.find(std::string("\"container\": \"") + c.container + "\""),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find(std::string("\"sample_kind\": \"") + c.sample_kind + "\""),
              std::string::npos);
  }
}

}  // namespace
