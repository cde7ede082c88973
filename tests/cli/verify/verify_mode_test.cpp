// wavtwin-cli --verify, --fingerprint and --verify --against on files that
// flac, ffmpeg and sox write at test time from generated noise, each gone
// wrong in its own way: the lines and their order, the exit statuses, the
// JSON against its schema, the HTML's problems first, and fingerprints held
// to metaflac's.
#include "cli/verify/verify_mode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "cli/command_line.h"
#include "engine/machine_cores.h"
#include "engine/ordered_work.h"
#include "tests/decode/audio_tools.h"
#include "tests/report/json_schema.h"
#include "tests/support/host.h"
#include "tests/support/process.h"
#include "tests/support/wav_fixture.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// In frames: 2 × 44100.
constexpr std::size_t two_seconds = 88200;
// Well formed as an MD5, but not the digest of the audio made here, so a check against it has to
// fail.
const std::string stored_wrong = "00112233445566778899aabbccddeeff";

// The parent folders come first because an ofstream does not create them. Binary mode keeps a 0x0A
// byte in the audio from being widened to CR LF on Windows.
void put(const std::string& path, const Bytes& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Each byte is widened before its shift, since a plain byte would be promoted to a signed int and
// 0x80 << 24 does not fit there. The caller makes sure that four bytes are left from `at` on.
std::uint32_t le32(const Bytes& b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}

// The inverse of le32: the cast keeps the low eight bits of each shift, so 16 is written as 16, 0,
// 0, 0. The four bytes must exist already.
void set_le32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<unsigned char>(v >> (8 * k));
}

// A RIFF file with an `MD5 ` chunk after its chunks: the MD5 of its data
// chunk's bytes, or `stored` in its place.
Bytes with_md5_chunk(Bytes riff, const std::string& stored = "") {
  // The first chunk follows the 12 bytes of "RIFF", the size and "WAVE".
  std::size_t at = 12;
  Bytes data;
  // A chunk header is 8 bytes, the id and the size, so the walk ends where no whole header is left
  // and le32 stays inside the file.
  while (at + 8 <= riff.size()) {
    const std::uint32_t size = le32(riff, at + 4);
    if (std::string(riff.begin() + at, riff.begin() + at + 4) == "data") {
      data = slice(riff, at + 8, at + 8 + size);
    }
    // RIFF pads a chunk of odd size with one byte that its size does not count: a size of 5 moves
    // on by 8 + 5 + 1 = 14. Without the pad the next id would be read one byte early.
    at += 8 + size + (size & 1);
  }
  const Bytes md5 = md5_bytes(stored.empty() ? md5sum_of(data) : stored);
  // The four bytes after the id are the chunk's size, 16 in little-endian order, so 24 bytes are
  // added in total.
  const Bytes chunk = cat({Bytes{'M', 'D', '5', ' ', 16, 0, 0, 0}, md5});
  riff.insert(riff.end(), chunk.begin(), chunk.end());
  // The size in the RIFF header leaves out its own first 8 bytes. It has to grow with the new
  // chunk, or a reader that keeps to it would stop before the MD5.
  set_le32(riff, 4, static_cast<std::uint32_t>(riff.size() - 8));
  return riff;
}

// Gives the output path back, so that a call can stand where a file name is wanted.
std::string flac_of(const std::string& wav, const std::string& flac) {
  must_run({"flac", "--silent", "--force", "-o", flac, wav});
  return flac;
}

// The reference tool's reading of the stored MD5, so that the expected digests do not come from
// the program under test. The newline after the digest is cut off.
std::string metaflac_md5(const std::string& flac) {
  const ProcessResult r = run_tool({"metaflac", "--show-md5sum", flac});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  return r.out.substr(0, r.out.find('\n'));
}

// One file of the folder, and the line --verify gives for it: all of it,
// or (`prefix`) its start, where the rest depends on what the decoder made
// of the damage.
struct Case {
  const char* name;
  std::string line;
  bool prefix;
  // The exit status when this file is the one operand: 1 for the damaged files, 0 for those that
  // are ok or have no checksum.
  int exit_alone;
};

// `dir` has to stay the first member, because the initialiser of `root` reads its path and members
// are initialised in the order they are declared. The last two members are empty until
// write_folder fills them.
struct Folder {
  TempDir dir;
  std::string root = (dir.path() / "d").string();
  std::string intact_md5;
  std::vector<Case> cases;
};

std::string at(const Folder& f, const std::string& name) { return f.root + "/" + name; }

// Makes the folder from one piece of noise, so that the files differ in container and damage and
// not in their source audio. The expected lines are built last, since they need the root and the
// MD5 that metaflac reads.
void write_folder(Folder& f) {
  const TempDir scratch;
  const Pcm pcm = noise_pcm(2, 16, two_seconds, 44100, 7);
  const std::string wav = write_plain_wav(scratch, "m.wav", pcm);
  const std::string intact = flac_of(wav, (scratch.path() / "intact.flac").string());
  const Bytes flac = file_bytes(intact);
  f.intact_md5 = metaflac_md5(intact);
  put(at(f, "intact.flac"), flac);
  // The audio frames stay as they were, so the samples still give intact_md5 and only the stored
  // value is wrong.
  put(at(f, "md5_altered.flac"), with_stored_md5(flac, md5_bytes(stored_wrong)));
  // With `false` the frame's CRC is left not matching its bytes, so the damage is found at the
  // frame itself. The expected place, sample 40960, is 10 × 4096.
  put(at(f, "frame_overwritten.flac"),
      verbatim_frame_changed(file_bytes(write_verbatim_flac(scratch, "v.flac", pcm)), pcm, 10, 64,
                             false));
  // Half of the bytes is not half of the samples: where the audio ends depends on how the encoder
  // packed it. The expected line therefore stops before the sample number.
  put(at(f, "cut.flac"), slice(flac, 0, flac.size() / 2));
  // In STREAMINFO sixteen zero bytes mean that no MD5 was stored, so the file counts as having no
  // checksum and not as damaged.
  put(at(f, "no_md5.flac"), with_stored_md5(flac, Bytes(16, 0)));
  Bytes tagged = flac;
  // An ID3v1 tag is 128 bytes, here "TAG" and 125 spaces. That is the count the expected line
  // names as not read as audio.
  const std::string id3v1 = "TAG" + std::string(125, ' ');
  tagged.insert(tagged.end(), id3v1.begin(), id3v1.end());
  put(at(f, "id3v1.flac"), tagged);
  // A Broadcast WAV by ffmpeg, with its bext chunk.
  const std::string bwf = (scratch.path() / "bwf.wav").string();
  must_run(ffmpeg_args(wav, {"-write_bext", "1", "-c:a", "pcm_s16le"}, bwf));
  // Makes sure that ffmpeg did write the bext chunk; without it the two files below would test a
  // plain WAV.
  const std::vector<std::string> ids = riff_chunk_ids(file_bytes(bwf));
  EXPECT_NE(std::find(ids.begin(), ids.end(), "bext"), ids.end());
  put(at(f, "bwf_good.wav"), with_md5_chunk(file_bytes(bwf)));
  put(at(f, "bwf_bad.wav"), with_md5_chunk(file_bytes(bwf), stored_wrong));
  const Bytes plain = file_bytes(wav);
  // A frame is 4 bytes, two channels of 16 bits, so 1000 frames go. The header still promises
  // 88200, and the audio ends at 87200, which is 1.977 seconds in.
  put(at(f, "wav_cut.wav"), slice(plain, 0, plain.size() - 1000 * 4));
  fs::create_directories(f.root + "/sub");
  must_run({"sox", wav, at(f, "sub/take.aiff")});

  const std::string d = f.root + "/";
  // Kept in path order, since the test of the whole folder compares these with the output by
  // index. The status is padded to 12 characters. The ten files are 3 ok, 2 without a checksum and
  // 5 damaged, the counts that the total line and the JSON test repeat; a new case changes those
  // too.
  f.cases = {
      {"bwf_bad.wav",
       "damaged     " + d + "bwf_bad.wav  WAV, MD5 chunk fails: stored " + stored_wrong +
           ", data chunk gives ",
       true, 1},
      {"bwf_good.wav", "ok          " + d + "bwf_good.wav  WAV, MD5 chunk holds", false, 0},
      {"cut.flac", "damaged     " + d + "cut.flac  FLAC, cut short: ends at sample ", true, 1},
      {"frame_overwritten.flac",
       "damaged     " + d + "frame_overwritten.flac  FLAC, frame CRC mismatch at sample 40960 " +
           "(0:00:00.928)",
       true, 1},
      {"id3v1.flac",
       "ok          " + d +
           "id3v1.flac  FLAC, MD5 holds, 128 bytes after the last audio frame were not read as "
           "audio",
       false, 0},
      {"intact.flac", "ok          " + d + "intact.flac  FLAC, MD5 holds", false, 0},
      {"md5_altered.flac",
       "damaged     " + d + "md5_altered.flac  FLAC, MD5 fails: stored " + stored_wrong +
           ", samples give " + f.intact_md5,
       false, 1},
      {"no_md5.flac", "no checksum " + d + "no_md5.flac  FLAC, no MD5 stored", false, 0},
      {"sub/take.aiff", "no checksum " + d + "sub/take.aiff  AIFF, read whole", false, 0},
      {"wav_cut.wav",
       "damaged     " + d +
           "wav_cut.wav  WAV, data chunk cut short at sample 87200 (0:00:01.977), 1000 of its "
           "88200 frames missing",
       false, 1},
  };
}

// A final newline does not add an empty last line, while an empty line in the middle is kept. Text
// after the last newline still counts as a line, and empty text gives none.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = text.find('\n', from);
    lines.push_back(text.substr(from, end - from));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return lines;
}

void expect_line(const std::string& line, const Case& c) {
  if (c.prefix) {
    // A line shorter than the expected start is compared whole and fails; substr from 0 does not
    // throw.
    EXPECT_EQ(line.substr(0, c.line.size()), c.line) << c.name;
  } else {
    EXPECT_EQ(line, c.line) << c.name;
  }
}

// The folder is written once for the suite, because each file costs a run of an encoder or a copy.
// The tests share it, so they may read it but must not change it.
class VerifyFolder : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new Folder;
    write_folder(*folder_);
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static Folder* folder_;
};
// A pointer, so that the folder is made when the suite starts and not while static objects are
// being initialised.
Folder* VerifyFolder::folder_ = nullptr;

TEST_F(VerifyFolder, EachFileAloneGivesItsLineAndStatus) {
  for (const Case& c : folder_->cases) {
    const ProcessResult r = run_cli({"--verify", "--no-progress", at(*folder_, c.name)});
    const std::vector<std::string> lines = lines_of(r.out);
    // Stops here if a line is missing, as lines[0] is read next.
    ASSERT_EQ(lines.size(), 2u) << c.name << "\n" << r.out << r.err;  // the file, the total
    expect_line(lines[0], c);
    EXPECT_EQ(r.exit_status, c.exit_alone) << c.name << "\n" << r.out;
  }
}

TEST_F(VerifyFolder, OneThreadAndFourGiveTheSameBytesInPathOrder) {
  const ProcessResult one = run_cli({"--verify", "--no-progress", "-j", "1", folder_->root});
  // The joined form -j4 is tried here beside the separate "-j", "1" above.
  const ProcessResult four = run_cli({"--verify", "--no-progress", "-j4", folder_->root});
  EXPECT_EQ(one.out, four.out);
  EXPECT_EQ(one.exit_status, 1);
  EXPECT_EQ(four.exit_status, 1);
  const std::vector<std::string> lines = lines_of(one.out);
  ASSERT_EQ(lines.size(), folder_->cases.size() + 1) << one.out;
  for (std::size_t i = 0; i < folder_->cases.size(); ++i) expect_line(lines[i], folder_->cases[i]);
  // Ten files of at most two seconds are just under 20 seconds, about 0.005 hours, printed as
  // 0.01.
  EXPECT_EQ(lines[folder_->cases.size()],
            "total       files 10: ok 3, no checksum 2, damaged 5, unreadable 0; skipped 0, walk "
            "trouble 0; 0.01 hours of audio read");
}

// The lines are expected in the order of the operands. One readable file among them does not lower
// the status: it is 2, above the 1 that damage alone gives.
TEST_F(VerifyFolder, UnreadableAndMissingOperandsAreTrouble) {
  const TempDir dir;
  const std::string junk =
      dir.write("junk.wav", Bytes{'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'});
  const ProcessResult r = run_cli({"--verify", "--no-progress", junk, at(*folder_, "intact.flac"),
                                   (dir.path() / "nowhere").string()});
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 4u) << r.out;
  // The status column is 12 characters wide, and the path follows it directly.
  EXPECT_EQ(lines[0].substr(0, 12 + junk.size()), "unreadable  " + junk);
  EXPECT_EQ(lines[1].substr(0, 2), "ok");
  EXPECT_EQ(lines[2].substr(0, 8), "trouble ");
  EXPECT_EQ(r.exit_status, 2);
}

TEST_F(VerifyFolder, JsonHoldsToItsSchemaAndSaysTheSame) {
  const ProcessResult r = run_cli({"--verify", "--json", "--no-progress", folder_->root});
  EXPECT_EQ(r.exit_status, 1);
  const json doc = json::parse(r.out);
  EXPECT_EQ(schema_violations(json::parse(read_file(VERIFY_SCHEMA_PATH)), doc),
            std::vector<std::string>{});
  // Backslashes escaped once, as JSON escapes them, and no more.
  EXPECT_EQ(doc["paths"], json::array({folder_->root}));
  std::map<std::string, json> by_path;
  // Indexed by path, so the checks below do not depend on the order of the entries.
  for (const json& e : doc["entries"]) by_path[e["path"]] = e;
  const json& overwritten = by_path[at(*folder_, "frame_overwritten.flac")];
  EXPECT_EQ(overwritten["result"], "damaged");
  // The first 48 characters are the text up to the closing bracket; what may follow depends on the
  // decoder.
  EXPECT_EQ(overwritten["problems"][0].get<std::string>().substr(0, 48),
            "frame CRC mismatch at sample 40960 (0:00:00.928)");
  EXPECT_EQ(by_path[at(*folder_, "intact.flac")]["stored_md5"], folder_->intact_md5);
  EXPECT_EQ(by_path[at(*folder_, "no_md5.flac")]["result"], "no_checksum");
  EXPECT_EQ(by_path[at(*folder_, "bwf_good.wav")]["checked"], "MD5 chunk");
  EXPECT_EQ(doc["totals"]["damaged"], 5);
  EXPECT_EQ(doc["totals"]["ok"], 3);
  EXPECT_EQ(doc["exit_status"], 1);
}

TEST_F(VerifyFolder, HtmlOpensWithTheCountsAndTheProblems) {
  const TempDir dir;
  const std::string page = (dir.path() / "r.html").string();
  const ProcessResult r = run_cli({"--verify", "--no-progress", "--html", page, folder_->root});
  EXPECT_EQ(r.exit_status, 1) << r.err;
  const std::string html = read_file(page);
  // The folder as given: on Windows, its backslashes as they were typed.
  EXPECT_NE(html.find("<h1>Wavtwin verify</h1><p>" + folder_->root + "</p>"), std::string::npos);
  const std::size_t counts = html.find("<tr><th>damaged</th><td>5</td></tr>");
  const std::size_t problems = html.find("<h2>Problems</h2>");
  const std::size_t every = html.find("<h2>Every file</h2>");
  // These three must stop the test: npos is the largest value, so a missing heading could pass the
  // comparisons below and then break the substr.
  ASSERT_NE(counts, std::string::npos);
  ASSERT_NE(problems, std::string::npos);
  ASSERT_NE(every, std::string::npos);
  EXPECT_LT(counts, problems);
  EXPECT_LT(problems, every);
  // The part between the two headings, so that a name in the full table further down does not
  // count as a listed problem.
  const std::string listed = html.substr(problems, every - problems);
  EXPECT_NE(listed.find("frame_overwritten.flac"), std::string::npos);
  EXPECT_EQ(listed.find("intact.flac"), std::string::npos);
}

TEST_F(VerifyFolder, CtrlCStopsTakingFilesAndSaysHowFarItGot) {
  if (host_is_windows()) GTEST_SKIP() << "sends SIGINT, a signal only Linux has";
  const TempDir dir;
  constexpr int files = 2000;  // hard links: a big tree that costs no space
  const fs::path first = dir.path() / "0.flac";
  // A copy inside the temporary folder comes first, because hard links cannot cross file systems
  // and the links are then made beside it.
  fs::copy_file(at(*folder_, "intact.flac"), first);
  for (int i = 1; i < files; ++i) {
    fs::create_hard_link(first, dir.path() / (std::to_string(i) + ".flac"));
  }
  ProcessOptions interrupt;
  // The signal waits for the first whole line of output, so at least one file has been reported
  // when the run is interrupted.
  interrupt.signal_when = [](const ProcessResult& so_far) {
    return so_far.out.find('\n') != std::string::npos;
  };
  interrupt.signal = SIGINT;
  const ProcessResult r = run_cli({"--verify", "-j", "2", dir.path().string()}, interrupt);
  // A status from 128 up stands for death by a signal. The program has to catch SIGINT and end by
  // itself with status 2.
  ASSERT_LT(r.exit_status, 128) << "killed by signal " << r.exit_status - 128;
  EXPECT_EQ(r.exit_status, 2);
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_GE(lines.size(), 3u);
  // The last two lines are the interruption and the total; those before them are one for each
  // finished file.
  const std::size_t done = lines.size() - 2;
  // If the run had finished all 2000 files, the interruption would not have been tested.
  EXPECT_LT(done, static_cast<std::size_t>(files));
  for (std::size_t i = 0; i < done; ++i)
    EXPECT_EQ(lines[i].rfind("ok          ", 0), 0u) << lines[i];
  // The number in this line and both numbers in the total must equal the file lines printed, so no
  // finished file is lost and none is counted without its line.
  EXPECT_EQ(lines[done], "interrupted after " + std::to_string(done) + " of 2000 items");
  EXPECT_EQ(
      lines.back().rfind(
          "total       files " + std::to_string(done) + ": ok " + std::to_string(done) + ",", 0),
      0u)
      << lines.back();
}

// WAV masters, their fingerprints, and FLAC copies: one altered, one
// missing, one extra.
struct Masters {
  // `dir` comes first because the three paths below are built from it.
  TempDir dir;
  std::string masters = (dir.path() / "masters").string();
  std::string copies = (dir.path() / "copies").string();
  std::string list = (dir.path() / "masters.ffp").string();
};

// Three masters with different seeds, so that no two share a digest. c.wav gets no copy, which
// makes it the missing one.
void write_masters(const Masters& m) {
  fs::create_directories(m.masters);
  fs::create_directories(m.copies + "/sub");
  const TempDir scratch;
  std::vector<Pcm> pcm;
  for (std::uint32_t seed = 1; seed <= 3; ++seed)
    pcm.push_back(noise_pcm(2, 16, 44100, 44100, seed));
  const auto master = [&](const std::string& name, const Pcm& p) {
    // The scratch file m.wav is written anew for each master; its bytes are copied out before the
    // next call replaces them.
    put(m.masters + "/" + name, file_bytes(write_plain_wav(scratch, "m.wav", p)));
  };
  master("a.wav", pcm[0]);
  master("sub/b.wav", pcm[1]);
  master("c.wav", pcm[2]);
  flac_of(m.masters + "/a.wav", m.copies + "/a.flac");
  // Altered before it was encoded: its own MD5 holds, the list's does not.
  flac_of(write_plain_wav(scratch, "b.wav", corrupt_frames(pcm[1], 1000, 10)),
          m.copies + "/sub/b.flac");
  flac_of(write_plain_wav(scratch, "x.wav", noise_pcm(2, 16, 4410, 44100, 9)),
          m.copies + "/extra.flac");
}

// The whole round: --fingerprint writes the list, the list goes back in unchanged, and --against
// holds the copies to it. The listed paths are relative to the folder given, and a master is
// matched to its copy without regard to the extension, a.wav to a.flac.
TEST(VerifyAgainst, FingerprintsOfMastersCheckTheirCopies) {
  const Masters m;
  write_masters(m);
  const ProcessResult fingerprints = run_cli({"--fingerprint", "--no-progress", m.masters});
  ASSERT_EQ(fingerprints.exit_status, 0) << fingerprints.err;
  EXPECT_EQ(fingerprints.err, "");
  // The WAV master's fingerprint is what flac stores for the same samples.
  const std::string a_md5 = metaflac_md5(m.copies + "/a.flac");
  const std::vector<std::string> listed = lines_of(fingerprints.out);
  ASSERT_EQ(listed.size(), 3u) << fingerprints.out;
  EXPECT_EQ(listed[0], "a.wav:" + a_md5);
  EXPECT_EQ(listed[1].substr(0, 6), "c.wav:");
  EXPECT_EQ(listed[2].substr(0, 10), "sub/b.wav:");
  put(m.list, Bytes(fingerprints.out.begin(), fingerprints.out.end()));

  const ProcessResult r = run_cli({"--verify", "--no-progress", "--against", m.list, m.copies});
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 5u) << r.out;
  const std::string c = m.copies + "/";
  EXPECT_EQ(lines[0], "ok          " + c + "a.flac  FLAC, audio as listed for a.wav, MD5 holds");
  EXPECT_EQ(lines[1], "missing     " + c + "c.wav  listed, not found");
  EXPECT_EQ(lines[2], "not in the list " + c + "extra.flac");
  // The first 10 characters of listed[2] are "sub/b.wav:", so the rest is the digest in the list.
  // The digest of the altered samples is not predicted, and the comparison ends before it.
  const std::string differs = "differs     " + c +
                              "sub/b.flac  FLAC, audio differs from the list's for sub/b.wav: "
                              "listed " +
                              listed[2].substr(10) + ", samples give ";
  EXPECT_EQ(lines[3].substr(0, differs.size()), differs);
  // The missing file is among the 4: one ok, one that differs, one missing and one not in the
  // list.
  EXPECT_EQ(lines[4],
            "total       files 4: ok 1, no checksum 0, damaged 0, unreadable 0; differs 1, "
            "missing 1, not in the list 1, list errors 0; skipped 0, walk trouble 0; 0.00 hours "
            "of audio read");
  EXPECT_EQ(r.exit_status, 1);
}

TEST(VerifyAgainst, AMalformedLineIsSaidAndTheRestStands) {
  const Masters m;
  write_masters(m);
  const std::string a_md5 = metaflac_md5(m.copies + "/a.flac");
  const std::string text = "; list\na.wav:" + a_md5 + "\n../../etc/passwd:" + a_md5 + "\nb.wav\n";
  put(m.list, Bytes(text.begin(), text.end()));
  const ProcessResult r = run_cli({"--verify", "--no-progress", "--against", m.list, m.copies});
  EXPECT_EQ(r.err, "wavtwin-cli: " + m.list +
                       ":3: the path '../../etc/passwd' leads out of the folder\nwavtwin-cli: " +
                       m.list + ":4: no ':' between a path and an MD5\n");
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 4u) << r.out;
  EXPECT_EQ(lines[0].substr(0, 2), "ok");
  EXPECT_NE(lines[3].find("list errors 2"), std::string::npos);
  EXPECT_EQ(r.exit_status, 2);
}

// Standard output is the same for the good and the altered file apart from the path, because the
// value is computed from the samples. The stored MD5 that differs shows on standard error and in
// the status 1. For a single file the path is listed as it was given.
TEST(Fingerprint, OfAFlacIsItsComputedValueAndAStoredOneThatDiffersIsSaid) {
  const TempDir dir;
  const Pcm pcm = noise_pcm(2, 24, 30000, 48000, 3);
  const std::string flac =
      flac_of(write_plain_wav(dir, "m.wav", pcm), (dir.path() / "m.flac").string());
  const std::string md5 = metaflac_md5(flac);
  const ProcessResult good = run_cli({"--fingerprint", "--no-progress", flac});
  EXPECT_EQ(good.out, flac + ":" + md5 + "\n");
  EXPECT_EQ(good.exit_status, 0);
  const std::string wrong =
      dir.write("wrong.flac", with_stored_md5(file_bytes(flac), md5_bytes(stored_wrong)));
  const ProcessResult r = run_cli({"--fingerprint", "--no-progress", wrong});
  EXPECT_EQ(r.out, wrong + ":" + md5 + "\n");
  EXPECT_EQ(r.err, "wavtwin-cli: " + wrong + ": its STREAMINFO MD5 " + stored_wrong +
                       " differs from its samples' " + md5 + "\n");
  EXPECT_EQ(r.exit_status, 1);
}

// --verify on a machine that gives no thread, after the ones that did
// start: the run's own (the reason on standard error), or a FLAC's
// stretches once its file's thread has started (the file unreadable for
// that reason). The trouble status either way, with no hang and no end by
// terminate.
TEST(VerifyMode, WithoutThreadsSaysWhyAndEnds) {
  using namespace wavtwin;
  const TempDir dir;
  const std::string wav = write_plain_wav(dir, "m.wav", noise_pcm(2, 16, 30000, 44100, 1));
  const std::string flac = flac_of(wav, (dir.path() / "m.flac").string());
  // `on_stdout` says which stream must hold the reason: the file's own line, or the message of a
  // run that could not go on.
  struct Starved {
    std::vector<std::string> paths;
    unsigned jobs;
    bool on_stdout;
    std::string said;
  };
  // One thread start is allowed in each case. With two jobs the second worker fails. With one job
  // the worker takes that start, and the threads for the FLAC's stretches get none.
  const Starved cases[] = {
      {{wav, wav}, 2, false, "wavtwin-cli: a thread could not be started"},
      {{flac}, 1, true, "unreadable  " + flac + "  FLAC, a thread could not be started"},
  };
  for (const Starved& c : cases) {
    if (c.on_stdout && machine_cores() < 2) continue;  // a FLAC is read in stretches on two cores
    // Filled by hand and run inside the test's own process, so that the limit on thread starts set
    // below applies to run_verify.
    CommandLine cl;
    cl.action = CommandLine::Action::compare;
    cl.verify = true;
    cl.progress = false;
    cl.paths = c.paths;
    cl.jobs = c.jobs;
    fail_thread_starts_after(1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = run_verify(cl);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    // Lifted before the checks, so that neither the next case nor a later test in this process
    // starts with the limit still set.
    fail_thread_starts_after(std::nullopt);
    EXPECT_EQ(status, 2) << c.said;
    EXPECT_NE((c.on_stdout ? out : err).find(c.said), std::string::npos) << out << err;
  }
}

}  // namespace
