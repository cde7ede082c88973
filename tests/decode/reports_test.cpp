// wavtwin-cli --any-format with --json and --html, and with a file that
// arrives through a pipe.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "decode/sound_file.h"
#include "tests/decode/audio_tools.h"
#include "tests/report/html_sections.h"
#include "tests/report/json_schema.h"
#include "tests/support/fed_pipe.h"
#include "tests/support/host.h"
#include "tests/support/process.h"
#include "tests/support/wav_fixture.h"

namespace {

using nlohmann::json;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// The schema is parsed on the first call and kept in a function-local static, so later calls hand
// out a reference to the same document and read no file.
const json& report_schema() {
  static const json schema = json::parse(read_file(REPORT_SCHEMA_PATH));
  return schema;
}

// Writes the samples as stem.wav, has the flac tool encode that, and returns the path of
// stem.flac. Both files stay in dir, so two calls with different samples need different stems.
std::string flac_of(const TempDir& dir, const std::string& stem, const Pcm& pcm) {
  const std::string wav = write_plain_wav(dir, stem + ".wav", pcm);
  const std::string out = (dir.path() / (stem + ".flac")).string();
  must_run({"flac", "--silent", "--force", "-o", out, wav});
  return out;
}

// What the --json document is expected to say of one input file; the test below checks the three
// strings against the fields of the same names in doc["files"].
struct Described {
  std::string container, encoding, sample_kind;
};

// Each pair runs twice, with and without --json, and both runs must end with the same exit status.
// The pairs cover integer, float and double samples, and two containers that store the same
// samples in different ways.
TEST(AnyFormatJson, FollowsTheSchemaAndDescribesEachFile) {
  TempDir dir;
  const Pcm s24 = noise_pcm(2, 24, 6000);
  const Pcm u8 = noise_pcm(1, 8, 6000, 22050);
  const std::string wav24 = write_plain_wav(dir, "s24.wav", s24);
  const std::string flac24 = flac_of(dir, "s24", s24);
  // Takes 30 frames out at frame 2000, which leaves 5970 of the 6000. The 32-bit pair further down
  // repeats this edit with the same numbers.
  const std::string flac24_drop = flac_of(dir, "s24-drop", drop_frames(s24, 2000, 30));
  const std::string wav8 = write_plain_wav(dir, "u8.wav", u8);
  const std::string aiff8 = (dir.path() / "s8.aiff").string();
  // WAV keeps 8-bit samples unsigned and AIFF keeps them signed, so the stored bytes differ while
  // the sound does not. The pair must still compare equal, with status 0.
  must_run({"sox", wav8, "-e", "signed-integer", "-b", "8", aiff8});
  const std::string float_wav = (dir.path() / "float.wav").string();
  must_run({"sox", wav24, "-e", "floating-point", "-b", "32", float_wav});
  const std::string double_wav = (dir.path() / "double.wav").string();
  must_run({"sox", wav24, "-e", "floating-point", "-b", "64", double_wav});

  const Described flac_int24{"FLAC (Free Lossless Audio Codec)", "Signed 24 bit PCM", "int24"};
  const Described wav_int24{"WAV (Microsoft)", "Signed 24 bit PCM", "int24"};
  // The encoding tells unsigned from signed, but sample_kind is int8 for both, here and in
  // aiff_int8.
  const Described wav_uint8{"WAV (Microsoft)", "Unsigned 8 bit PCM", "int8"};
  const Described aiff_int8{"AIFF (Apple/SGI)", "Signed 8 bit PCM", "int8"};
  const Described wav_float{"WAV (Microsoft)", "32 bit float", "float"};
  const Described wav_double{"WAV (Microsoft)", "64 bit float", "double"};
  const struct {
    std::string file1, file2;
    Described one, two;
    int status;
  } cases[] = {
      {flac24, wav24, flac_int24, wav_int24, 0},
      {flac24, flac24_drop, flac_int24, flac_int24, 1},
      {wav8, aiff8, wav_uint8, aiff_int8, 0},
      {float_wav, float_wav, wav_float, wav_float, 0},
      {double_wav, double_wav, wav_double, wav_double, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file1 + " " + c.file2);
    const ProcessResult log = run_cli({"-a", c.file1, c.file2});
    const ProcessResult run = run_cli({"--json", "-a", c.file1, c.file2});
    EXPECT_EQ(run.exit_status, c.status);
    EXPECT_EQ(log.exit_status, c.status);
    EXPECT_EQ(run.err, "");
    const json doc = json::parse(run.out);
    EXPECT_THAT(schema_violations(report_schema(), doc), IsEmpty());
    // Stops the test unless there are two entries, because doc is const and nlohmann's const
    // operator[] does not check the index used below.
    ASSERT_EQ(doc["files"].size(), 2u);
    const Described* described[] = {&c.one, &c.two};
    for (std::size_t k = 0; k < 2; ++k) {
      const json& file = doc["files"][k];
      EXPECT_EQ(file["container"], described[k]->container) << k;
      EXPECT_EQ(file["encoding"], described[k]->encoding) << k;
      EXPECT_EQ(file["sample_kind"], described[k]->sample_kind) << k;
    }
    // The name is the path just as it was given on the command line, in the order of the
    // arguments.
    EXPECT_EQ(doc["files"][0]["name"], c.file1);
    EXPECT_EQ(doc["files"][1]["name"], c.file2);
  }

  // The differences and the summary are those of the plain 32-bit files of
  // the same samples, which describe no container.
  const std::string a32 = write_int32_wav(dir, "a32.wav", s24);
  // Must be the same edit as in flac24_drop, frame 2000 and 30 frames, or the differences compared
  // below would not be the same ones.
  const std::string b32 = write_int32_wav(dir, "b32.wav", drop_frames(s24, 2000, 30));
  const json plain = json::parse(run_cli({"--json", a32, b32}).out);
  const json decoded = json::parse(run_cli({"--json", "-a", flac24, flac24_drop}).out);
  ASSERT_THAT(schema_violations(report_schema(), plain), IsEmpty());
  // Two empty lists would be equal as well, so the comparison below proves something only if the
  // plain files do show a difference.
  ASSERT_FALSE(plain["differences"].empty());
  EXPECT_EQ(decoded["differences"], plain["differences"]);
  EXPECT_EQ(decoded["summary"], plain["summary"]);
  // The FLAC files hold 24-bit samples, yet their report must give the same frame size as the
  // report on the 32-bit WAV files.
  EXPECT_EQ(decoded["frame_bytes"], plain["frame_bytes"]);
  EXPECT_FALSE(plain["files"][0].contains("container"));
}

// Two kinds of refusal, a file that does not exist and a pair whose bit depths differ (24 against
// 16), must both give a document that fits the same schema as a finished comparison.
TEST(AnyFormatJson, ARefusalIsTheErrorDocument) {
  TempDir dir;
  const std::string missing = (dir.path() / "missing.flac").string();
  const std::string flac24 = flac_of(dir, "s24", noise_pcm(2, 24, 1000));
  const std::string flac16 = flac_of(dir, "s16", noise_pcm(2, 16, 1000));
  for (const auto& [file1, file2] : {std::pair{flac24, missing}, std::pair{flac24, flac16}}) {
    SCOPED_TRACE(file2);
    const ProcessResult run = run_cli({"--json", "-a", file1, file2});
    EXPECT_EQ(run.exit_status, 2);
    const json doc = json::parse(run.out);
    EXPECT_THAT(schema_violations(report_schema(), doc), IsEmpty());
    // Reading a key that a const json object lacks is undefined, so the test must stop here when
    // there is no error field.
    ASSERT_TRUE(doc.contains("error"));
    // The same message goes to both streams: the document holds it without the line end, and
    // stderr adds the newline.
    EXPECT_EQ(run.err, doc["error"].get<std::string>() + "\n");
  }
}

TEST(AnyFormatHtml, ADropIsPlottedAsInThePlainFiles) {
  TempDir dir;
  const Pcm s24 = noise_pcm(2, 24, 6000);
  // Frames 3000 to 3003 are corrupted and the drop starts at 3004, with no intact frame in
  // between. That is why the report tells both as one difference, in the sentence checked below.
  const Pcm edited = drop_frames(corrupt_frames(s24, 3000, 4), 3004, 25);
  const std::string original = flac_of(dir, "original", s24);
  const std::string copy = flac_of(dir, "copy", edited);
  const std::string a32 = write_int32_wav(dir, "a32.wav", s24);
  const std::string b32 = write_int32_wav(dir, "b32.wav", edited);
  const std::string decoded_report = (dir.path() / "decoded.html").string();
  const std::string plain_report = (dir.path() / "plain.html").string();

  const ProcessResult decoded = run_cli({"--html", decoded_report, "-a", original, copy});
  const ProcessResult plain = run_cli({"--html", plain_report, a32, b32});
  EXPECT_EQ(decoded.exit_status, 1);
  EXPECT_EQ(decoded.err, "");
  // With --html the log still goes to stdout, and decoding must not change it from the log of the
  // 32-bit files.
  EXPECT_EQ(decoded.out, plain.out);
  const std::string html = read_file(decoded_report);
  const std::string s = section(html, 1);
  EXPECT_EQ(count(s, "<svg "), 1u);
  EXPECT_THAT(s, Not(HasSubstr("no plot")));
  EXPECT_THAT(s, HasSubstr("4 frames corrupted, then file 2 dropped 25 frames"));
  // The whole section is compared, its text as well as its picture, so nothing in it may depend on
  // the container or on the names of the files.
  EXPECT_EQ(s, section(read_file(plain_report), 1));
}

// The picture of a difference, without the section's text around it.
std::string picture(const std::string& section_html) {
  // The result runs from the opening svg tag up to, but not including, the closing one, and is
  // empty if the section has no picture. If the closing tag were missing, the count would reach
  // past the end and substr would return the rest of the section.
  const std::size_t from = section_html.find("<svg ");
  if (from == std::string::npos) return "";
  return section_html.substr(from, section_html.find("</svg>", from) - from);
}

// Decoded floats are drawn too (a WAV file's own floats are not, without
// --any-format): a float WAV from sox against a copy with a drop. The
// floats are the 16-bit samples over 32768, so the picture is the one of
// the 16-bit originals.
TEST(AnyFormatHtml, DecodedFloatsArePlotted) {
  TempDir dir;
  const Pcm s16 = noise_pcm(2, 16, 4000);
  const std::string original = (dir.path() / "original.wav").string();
  const std::string copy = (dir.path() / "copy.wav").string();
  const std::string a16 = write_plain_wav(dir, "a16.wav", s16);
  const std::string b16 = write_plain_wav(dir, "b16.wav", drop_frames(s16, 2000, 30));
  // The drop was made in the 16-bit samples before this conversion, so the float pair differs at
  // the same frames as the 16-bit pair.
  must_run({"sox", a16, "-e", "floating-point", "-b", "32", original});
  must_run({"sox", b16, "-e", "floating-point", "-b", "32", copy});
  const std::string plain_report = (dir.path() / "plain.html").string();
  ASSERT_EQ(run_cli({"--html", plain_report, a16, b16}).exit_status, 1);
  const std::string plain_picture = picture(section(read_file(plain_report), 1));
  // An empty string means that the 16-bit report has no picture, and then there is nothing to
  // measure the float picture against.
  ASSERT_NE(plain_picture, "");
  // Both runs must find the drop and exit with 1; what -a changes is whether the section holds a
  // picture or the words "no plot".
  for (const bool any_format : {true, false}) {
    SCOPED_TRACE(any_format ? "-a" : "without -a");
    const std::string report = (dir.path() / "report.html").string();
    std::vector<std::string> args = {"--html", report, original, copy};
    // Goes in at the front because --html must stay directly before the report path it takes.
    if (any_format) args.insert(args.begin(), "-a");
    const ProcessResult run = run_cli(args);
    EXPECT_EQ(run.exit_status, 1);
    const std::string s = section(read_file(report), 1);
    EXPECT_THAT(s, HasSubstr("file 2 dropped 30 frames"));
    EXPECT_EQ(count(s, "<svg "), any_format ? 1u : 0u);
    EXPECT_EQ(count(s, "no plot"), any_format ? 0u : 1u);
    if (any_format) {
      EXPECT_EQ(picture(s), plain_picture);
    }
  }
}

// A file that arrives through a pipe is read whole first; its log is the one
// of the file itself. The files are larger than a pipe holds at once.
TEST(AnyFormatPipe, APipedFileGivesTheLogOfTheFile) {
  TempDir dir;
  // 30000 frames of 2 channels at 3 bytes make 180,000 bytes of samples, more than the 64 KiB that
  // a Linux pipe holds by default.
  const Pcm s24 = noise_pcm(2, 24, 30000);
  const Pcm edited = drop_frames(s24, 12500, 60);
  const std::string flac = flac_of(dir, "original", s24);
  const std::string wav = write_plain_wav(dir, "copy.wav", edited);
  const std::string extensible = (dir.path() / "copy-extensible.wav").string();
  // sox writes 24-bit WAV with the extensible header, so the loop below covers the same samples
  // behind two forms of header.
  must_run({"sox", wav, extensible});
  for (const std::string& copy : {wav, extensible}) {
    SCOPED_TRACE(copy);
    const ProcessResult regular = run_cli({"-a", flac, copy});
    ASSERT_EQ(regular.exit_status, 1);
    const struct {
      // bash -c takes the arguments after the command from $0 on: the program, the FLAC, then the
      // copy. Each shape keeps that order of files, so one log serves for them all, and exec lets
      // the program's own exit status come through.
      const char* command;
    } shapes[] = {
        {"exec \"$0\" -a <(cat \"$1\") \"$2\""},
        {"exec \"$0\" -a \"$1\" <(cat \"$2\")"},
        {"cat \"$1\" | exec \"$0\" -a /dev/stdin \"$2\""},
    };
    // bash's pipes; on Windows cli.windows_against_linux pipes them.
    if (host_is_windows()) continue;
    for (const auto& shape : shapes) {
      SCOPED_TRACE(shape.command);
      const ProcessResult piped =
          run_process({"/bin/bash", "-c", shape.command, cli_path(), flac, copy});
      EXPECT_EQ(piped.exit_status, regular.exit_status);
      EXPECT_EQ(piped.err, "");
      // Equal to the byte, so the log can hold no trace of the /dev name under which the program
      // sees a piped file.
      EXPECT_EQ(piped.out, regular.out);
    }
  }
}

// A piped file is spooled whole, up to a limit far above what a test can
// afford to write: 10 MB through a pipe are compared as from the file.
TEST(AnyFormatPipe, AFewMegabytesThroughAPipeAreSpooledWhole) {
  if (host_is_windows()) GTEST_SKIP() << "bash's pipes; cli.windows_against_linux pipes them";
  TempDir dir;
  // 1,750,000 frames of 2 channels at 3 bytes are 10,500,000 bytes of samples.
  const std::string big = write_plain_wav(dir, "big.wav", noise_pcm(2, 24, 1'750'000));
  const ProcessResult regular = run_cli({"-a", big, big});
  ASSERT_EQ(regular.exit_status, 0) << regular.err;
  const ProcessResult piped =
      run_process({"/bin/bash", "-c", "exec \"$0\" -a \"$1\" <(cat \"$1\")", cli_path(), big});
  EXPECT_EQ(piped.err, "");
  EXPECT_EQ(piped.out, regular.out);
  EXPECT_EQ(piped.exit_status, 0);
}

// Both files through pipes, in containers that the walk and libsndfile
// read in their own ways: a 12-channel WAV against a Wave64 of its copy, a
// CAF against a WAV. The log and the --json document are those of the
// files.
TEST(AnyFormatPipe, TwoPipesGiveTheResultsOfTheirFiles) {
  if (host_is_windows()) GTEST_SKIP() << "bash's pipes; cli.windows_against_linux pipes them";
  TempDir dir;
  // Writes the samples to a plain WAV and has ffmpeg rewrite it with the given options. The stem
  // already carries its extension, as in twelve.w64, and the added "-plain.wav" keeps ffmpeg's
  // input apart from its output.
  const auto made = [&](const Pcm& pcm, const std::string& stem,
                        const std::vector<std::string>& options) {
    const std::string wav = write_plain_wav(dir, stem + "-plain.wav", pcm);
    const std::string path = (dir.path() / stem).string();
    must_run(ffmpeg_args(wav, options, path));
    return path;
  };
  const Pcm twelve = noise_pcm(12, 16, 40000, 48000, 5);
  const Pcm stereo = noise_pcm(2, 24, 60000, 44100, 6);
  const struct {
    const char* name;
    std::string file1, file2;
  } pairs[] = {
      {"wav_against_w64", write_plain_wav(dir, "twelve.wav", twelve),
       made(drop_frames(corrupt_frames(twelve, 9000, 3), 20000, 25), "twelve.w64",
            {"-c:a", "pcm_s16le", "-f", "w64"})},
      {"caf_against_wav", made(stereo, "stereo.caf", {"-c:a", "pcm_s24be", "-f", "caf"}),
       write_plain_wav(dir, "copy.wav", drop_frames(stereo, 31000, 70))},
  };
  // Takes the document by value, so the erasing leaves the caller's copy alone. The names have to
  // go because a piped file is named after its descriptor and not its path.
  const auto without_names = [](json doc) {
    for (json& file : doc["files"]) file.erase("name");
    return doc;
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.name);
    const ProcessResult regular = run_cli({"-a", pair.file1, pair.file2});
    ASSERT_EQ(regular.exit_status, 1) << regular.err;
    // Each process substitution is a pipe of its own, so neither input can be reopened by its path
    // or read from an offset before it is spooled.
    const ProcessResult piped =
        run_process({"/bin/bash", "-c", R"(exec "$0" -a <(cat "$1") <(cat "$2"))", cli_path(),
                     pair.file1, pair.file2});
    EXPECT_EQ(piped.exit_status, regular.exit_status);
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(piped.out, regular.out);

    const ProcessResult regular_json = run_cli({"--json", "-a", pair.file1, pair.file2});
    const ProcessResult piped_json =
        run_process({"/bin/bash", "-c", R"(exec "$0" --json -a <(cat "$1") <(cat "$2"))",
                     cli_path(), pair.file1, pair.file2});
    EXPECT_EQ(piped_json.exit_status, regular_json.exit_status);
    EXPECT_EQ(without_names(json::parse(piped_json.out)),
              without_names(json::parse(regular_json.out)));
  }
}

// A pipe is read to its end into a spool file of the run's own, which the
// decoder then reads at its offsets as it reads a file: none of it is held
// in memory, whatever its length.
TEST(AnyFormatPipe, APipeIsSpooledIntoAFileNotIntoMemory) {
  if (host_is_windows()) GTEST_SKIP() << "a descriptor's name; named_pipe_test pipes on Windows";
  TempDir dir;
  const std::string wav = write_plain_wav(dir, "a.wav", noise_pcm(2, 16, 50000));
  const Bytes bytes = file_bytes(wav);
  FedPipe fed(bytes);
  const wavtwin::PlatformFile pipe = fed.take_file();
  // Calls the library directly, since the program's output does not show what kind of file the
  // decoder reads from. The name refers to pipe's descriptor, so pipe must still be open at this
  // call.
  wavtwin::Result<wavtwin::SoundFile> opened =
      wavtwin::sound_open("/dev/fd/" + std::to_string(pipe.handle()));
  ASSERT_TRUE(opened) << opened.why();
  // The name that was opened is a pipe's, so a regular file here can only be the spool.
  EXPECT_EQ(wavtwin::file_kind(opened->file), wavtwin::FileKind::regular);
  const wavtwin::Result<wavtwin::FileStamp> stamp = wavtwin::file_stamp(opened->file);
  ASSERT_TRUE(stamp);
  // The spool has the size of the whole WAV, header included, and not just the 200,000 bytes of
  // its samples (50000 frames of 2 channels at 2 bytes).
  EXPECT_EQ(stamp->size, bytes.size());
  EXPECT_EQ(opened->frames, std::optional<std::uint64_t>{50000});
}

}  // namespace
