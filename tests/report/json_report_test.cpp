// wavtwin-cli --json end to end: the document holds to the documented
// schema, says exactly what the log says (the log is rebuilt from the JSON
// alone and compared with the log of the same pair byte for byte), and
// errors come as JSON with the same exit statuses.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "log/log_text.h"
#include "tests/report/json_schema.h"
#include "tests/report/report_fixtures.h"
#include "tests/support/host.h"
#include "tests/support/process.h"

using namespace wavtwin;

namespace {

using nlohmann::json;
using testing::ElementsAre;
using testing::IsEmpty;

// Every line gets its newline, so an empty string in the list becomes an empty line of the log,
// also at the end.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The log of a run as the plain mode writes it, made from the JSON only.
std::string log_from_json(const json& doc) {
  // The lines are put together in the order in which the program writes them, and that order has
  // to be kept: the result is compared byte for byte.
  const json& f = doc["files"];
  std::vector<std::string> lines = {
      log_text::reading_file(1),
      log_text::file_samples(1, f[0]["frames"].get<std::int64_t>()),
      log_text::reading_file(2),
      log_text::file_samples(2, f[1]["frames"].get<std::int64_t>()),
      log_text::skipping_silence(),
      log_text::silent_part(1, f[0]["silence_frames"].get<std::int64_t>()),
      log_text::silent_part(2, f[1]["silence_frames"].get<std::int64_t>()),
      ""};
  for (const json& d : doc["differences"]) {
    lines.push_back(log_text::mismatch(d["at"]["file1"], d["at"]["file2"]));
    const std::string outcome = d["outcome"];
    // `agree` is null in this case, so the loop must go on before it is read. No empty line is
    // added either; the one that opens the closing lines below serves instead.
    if (outcome == "not_found") {
      lines.push_back(log_text::no_match_found());
      continue;
    }
    lines.push_back(log_text::agreement(d["agree"]["file1"], d["agree"]["file2"]));
    // rfind with position 0 tests for a start, so "corrupted" and the two joined outcomes match.
    // The tests below look anywhere in the name: "corrupted_file2_dropped" thus gives the
    // corrupted line first and then the line for frames dropped in file 2.
    if (outcome.rfind("corrupted", 0) == 0) lines.push_back(log_text::corrupted(d["corrupted"]));
    if (outcome.find("file1_dropped") != std::string::npos) {
      lines.push_back(log_text::dropped_in(1, d["dropped"]));
    }
    if (outcome.find("file2_dropped") != std::string::npos) {
      lines.push_back(log_text::dropped_in(2, d["dropped"]));
    }
    lines.push_back("");
  }
  const json& s = doc["summary"];
  for (int which : {1, 2}) {
    const std::int64_t left = s["not_compared"][which == 1 ? "file1" : "file2"];
    // A file with nothing left over gets no line. Otherwise the line is followed by an empty one,
    // so a copy cut to 1500 frames out of 4000 adds two lines for file 1 and none for file 2.
    if (left > 0) lines.insert(lines.end(), {log_text::not_compared(which, left), ""});
  }
  lines.insert(lines.end(),
               {"", log_text::comparison_finished(), log_text::compared_samples(s["compared"]),
                log_text::places_of_difference(s["differences"]),
                log_text::total_dropped(s["dropped"]), ""});
  return joined(lines);
}

// The counters follow from the differences: a corrupted stretch counts once
// a frame, anything else once; only drops add to the dropped total.
void expect_counters_follow(const json& doc) {
  // The totals are worked out again from the list. For the pair with every outcome that is 1 + 1 +
  // 4 + 2 + 3 = 11 places and 5 + 9 + 0 + 6 + 11 = 31 dropped frames: a drop that follows
  // corruption adds no place.
  std::int64_t differences = 0;
  std::int64_t dropped = 0;
  for (const json& d : doc["differences"]) {
    const std::int64_t corrupted = d["corrupted"];
    differences += corrupted > 0 ? corrupted : 1;
    dropped += d["dropped"].get<std::int64_t>();
    // Compares two truth values, so it fails both when an unresolved difference has a point of
    // agreement and when a resolved one has none.
    EXPECT_EQ(d["agree"].is_null(), d["outcome"] == "not_found") << d.dump();
  }
  EXPECT_EQ(doc["summary"]["differences"], differences);
  EXPECT_EQ(doc["summary"]["dropped"], dropped);
}

struct Outcome {
  std::string name;
  std::int64_t corrupted;
  std::int64_t dropped;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << o.name << " " << o.corrupted << "/" << o.dropped;
}

std::vector<Outcome> outcomes(const json& doc) {
  std::vector<Outcome> out;
  for (const json& d : doc["differences"])
    out.push_back({d["outcome"], d["corrupted"], d["dropped"]});
  return out;
}

// Runs both modes on one pair; the JSON must be valid and agree with the log.
json checked_json_run(const PairFiles& pair, int expected_exit) {
  const ProcessResult plain = run_cli({pair.file1, pair.file2});
  const ProcessResult run = run_cli({"--json", pair.file1, pair.file2});
  EXPECT_EQ(run.exit_status, expected_exit);
  EXPECT_EQ(plain.exit_status, expected_exit);
  EXPECT_EQ(run.err, "");
  const json doc = json::parse(run.out);  // the whole of stdout is the one document
  EXPECT_THAT(schema_violations(report_schema(), doc), IsEmpty());
  // A wrong number in the JSON, or a fact of the log that the JSON lacks, changes the rebuilt
  // text. File names and header values such as the sample rate are not in the log, so they need
  // checks of their own.
  EXPECT_EQ(log_from_json(doc), plain.out);
  expect_counters_follow(doc);
  return doc;
}

TEST(JsonReport, ExamplePairSaysWhatTheLogSays) {
  TempDir dir;
  const PairFiles pair = write_example_pair(dir);
  const json doc = checked_json_run(pair, 1);

  EXPECT_EQ(doc["files"][0]["name"], pair.file1);
  EXPECT_EQ(doc["files"][1]["name"], pair.file2);
  EXPECT_EQ(doc["files"][0]["sample_rate"], 44100);
  EXPECT_EQ(doc["files"][0]["channels"], 2);
  EXPECT_EQ(doc["files"][0]["bits_per_sample"], 16);
  EXPECT_EQ(doc["files"][0]["block_align"], 4);
  EXPECT_EQ(doc["files"][0]["bytes_per_sec"], 176400);
  EXPECT_EQ(doc["files"][0]["data_bytes"], doc["files"][0]["frames"].get<std::int64_t>() * 4);
  EXPECT_EQ(doc["frame_bytes"], 4);
  // The faults that make-example-pair puts in: the copy lost 120 frames, the
  // original 35, 7 frames garbled, then 3 garbled with 40 lost after them.
  EXPECT_THAT(outcomes(doc),
              ElementsAre(Outcome{"file2_dropped", 0, 120}, Outcome{"file1_dropped", 0, 35},
                          Outcome{"corrupted", 7, 0}, Outcome{"corrupted_file2_dropped", 3, 40}));
  EXPECT_EQ(doc["files"][0]["silence_frames"], 2205);
  EXPECT_EQ(doc["files"][1]["silence_frames"], 1764);
  // Positions include the leading silence, so the same fault is at 32205 in file 1 and 31764 in
  // file 2. Agreement comes 120 frames further on in file 1 but at the same frame in file 2, which
  // is how a drop in file 2 shows.
  EXPECT_EQ(doc["differences"][0]["at"], (json{{"file1", 2205 + 30000}, {"file2", 1764 + 30000}}));
  EXPECT_EQ(doc["differences"][0]["agree"],
            (json{{"file1", 2205 + 30120}, {"file2", 1764 + 30000}}));
}

struct PairCase {
  const char* name;
  PairPlan plan;
  int exit_status;
  std::vector<Outcome> expected;
  json not_compared = {{"file1", 0}, {"file2", 0}};
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class JsonPairs : public testing::TestWithParam<PairCase> {};

TEST_P(JsonPairs, MatchTheLogAndTheFaultsMade) {
  const PairCase& c = GetParam();
  TempDir dir;
  const json doc = checked_json_run(write_pair(dir, c.plan), c.exit_status);
  // The differences must be the faults that were put in, in order and with nothing besides, so
  // agreement with the log is not the sole evidence.
  EXPECT_EQ(outcomes(doc), c.expected);
  EXPECT_EQ(doc["summary"]["not_compared"], c.not_compared);
  EXPECT_EQ(doc["files"][0]["silence_frames"], c.plan.silence1);
  EXPECT_EQ(doc["files"][1]["silence_frames"], c.plan.silence2);
  EXPECT_EQ(doc["frame_bytes"], c.plan.channels * c.plan.bits_per_sample / 8);
}

using K = Fault::Kind;

// Faults are 500 frames apart in the case with every outcome, so each is settled before the next.
// In the unresolved case the 10 corrupted frames at 990 run to the end of 1000, which leaves no
// good frame to agree on. Cutting file 2 to 3000 leaves 4000 - 3000 = 1000 frames of file 1 over.
// In the last case file 1 lacks 40 frames, yet both files end at the same point, so nothing is
// left.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonPairs,
    testing::Values(
        PairCase{"identical", {}, 0, {}},
        PairCase{"every_outcome",
                 {.faults = {{K::file1_lacks, 500, 0, 5},
                             {K::file2_lacks, 1000, 0, 9},
                             {K::corrupt, 1500, 4, 0},
                             {K::corrupt_then_file1_lacks, 2000, 2, 6},
                             {K::corrupt_then_file2_lacks, 2500, 3, 11}}},
                 1,
                 {{"file1_dropped", 0, 5},
                  {"file2_dropped", 0, 9},
                  {"corrupted", 4, 0},
                  {"corrupted_file1_dropped", 2, 6},
                  {"corrupted_file2_dropped", 3, 11}}},
        PairCase{"unresolved_near_the_end",
                 {.frames = 1000, .faults = {{K::corrupt, 990, 10, 0}}},
                 1,
                 {{"not_found", 0, 0}}},
        PairCase{"silences_and_24_bit_mono",
                 {.channels = 1,
                  .bits_per_sample = 24,
                  .silence1 = 50,
                  .silence2 = 7,
                  .faults = {{K::file2_lacks, 700, 0, 3}}},
                 1,
                 {{"file2_dropped", 0, 3}}},
        PairCase{"8_bit_stereo_with_file_2_cut_short",
                 {.bits_per_sample = 8, .faults = {{K::corrupt, 100, 1, 0}}, .cut_file2_to = 3000},
                 1,
                 {{"corrupted", 1, 0}},
                 {{"file1", 1000}, {"file2", 0}}},
        // Every frame that was compared agrees; the status and the document
        // still say that the rest of file 1 never was.
        PairCase{"file_2_a_cut_copy",
                 {.faults = {}, .cut_file2_to = 1500},
                 1,
                 {},
                 {{"file1", 2500}, {"file2", 0}}},
        PairCase{"ending_together_after_a_drop",
                 {.faults = {{K::file1_lacks, 1000, 0, 40}}},
                 1,
                 {{"file1_dropped", 0, 40}},
                 {{"file1", 0}, {"file2", 0}}}),
    [](const testing::TestParamInfo<PairCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(JsonReport, ErrorsAreJsonWithTheBoxTextAndExitTwo) {
  TempDir dir;
  const PairFiles pair = write_pair(dir, {});
  WavFixture other_rate;
  other_rate.sample_rate = 48000;
  other_rate.samples = noise(100, 4);
  const std::string rate48 = dir.write("rate48.wav", other_rate);
  // Five bytes of plain text: the file exists but has no WAV header, and the message expected is
  // the same as for a file that is missing.
  const std::string not_wav = dir.write("notes.txt", Bytes{'h', 'e', 'l', 'l', 'o'});
  const std::string missing = (dir.path() / "missing.wav").string();

  struct ErrorCase {
    std::vector<std::string> args;
    std::string text;
  };
  // Missing and empty names are tried in either place, so an error in file 2 is shown to be
  // reported like one in file 1. An empty name has a text of its own.
  const std::vector<ErrorCase> cases = {
      {{missing, pair.file2}, log_text::cannot_open(missing)},
      {{pair.file1, missing}, log_text::cannot_open(missing)},
      {{not_wav, pair.file2}, log_text::cannot_open(not_wav)},
      {{"", pair.file2}, log_text::no_file_given()},
      {{pair.file1, ""}, log_text::no_file_given()},
      {{pair.file1, rate48}, log_text::bad_format()},
  };
  for (const ErrorCase& c : cases) {
    std::vector<std::string> args = {"--json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProcessResult run = run_cli(args);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(run.exit_status, 2);
    const json doc = json::parse(run.out);
    EXPECT_EQ(doc, (json{{"error", c.text}}));
    EXPECT_THAT(schema_violations(report_schema(), doc), IsEmpty());
    EXPECT_EQ(run.err, c.text + "\n");  // the same line as without --json
  }
}

TEST(JsonReport, RefusedCommandLinesAnswerInJsonOnlyWhenAskedTo) {
  const ProcessResult missing = run_cli({"--json", "a.wav"});
  EXPECT_EQ(missing.exit_status, 2);
  EXPECT_EQ(json::parse(missing.out), (json{{"error", "missing operand after 'a.wav'"}}));
  EXPECT_THAT(missing.err, testing::HasSubstr("Try 'wavtwin-cli --help'"));

  // --json stands after the bad option here, so the answer in JSON must not depend on the options
  // before it being accepted.
  const ProcessResult bad_option = run_cli({"--frobnicate", "--json", "a", "b"});
  EXPECT_EQ(bad_option.exit_status, 2);
  EXPECT_EQ(json::parse(bad_option.out), (json{{"error", "unrecognized option '--frobnicate'"}}));

  // After "--" it is a file name, and the run is the plain one.
  const ProcessResult operand = run_cli({"--", "--json", "b"});
  EXPECT_EQ(operand.exit_status, 2);
  EXPECT_EQ(operand.out, "");
  EXPECT_EQ(operand.err, log_text::cannot_open("--json") + "\n");
}

TEST(JsonReport, NamesThatAreNotUtf8StillGiveValidJson) {
  if (host_is_windows()) GTEST_SKIP() << "Windows names are UTF-16: none is not UTF-8";
  TempDir dir;
  const PairFiles pair = write_pair(dir, {});
  // The byte 0xE9 is an accented e in Latin-1, but followed by a full stop it is not valid UTF-8,
  // which JSON text has to be.
  const std::string latin1 = (dir.path() / "caf\xE9.wav").string();
  std::filesystem::copy_file(pair.file1, latin1);

  const ProcessResult run = run_cli({"--json", latin1, pair.file2});
  EXPECT_EQ(run.exit_status, 0);
  const json doc = json::parse(run.out);
  // The byte that does not fit is given as U+FFFD, so the name in the document is for reading and
  // does not lead back to the file. The input is a copy of file 1, hence the status 0 above.
  EXPECT_EQ(doc["files"][0]["name"], (dir.path() / "caf\uFFFD.wav").string());

  const ProcessResult error = run_cli({"--json", latin1 + "x", pair.file2});
  EXPECT_EQ(error.exit_status, 2);
  EXPECT_EQ(json::parse(error.out)["error"],
            log_text::cannot_open((dir.path() / "caf\uFFFD.wavx").string()));
}

// The validator must be able to fail, or the checks above prove nothing.
TEST(JsonSchema, RejectsDocumentsThatBreakTheSchema) {
  TempDir dir;
  // write_pair runs while the arguments are built, and just its first path is used. The second is
  // put together from the directory, so this relies on write_pair naming that file two.wav.
  const ProcessResult run =
      run_cli({"--json", write_pair(dir, {.faults = {{K::corrupt, 100, 2, 0}}}).file1,
               (dir.path() / "two.wav").string()});
  const json good = json::parse(run.out);
  // The starting document has to be valid, or the changes below would be rejected whatever they
  // did.
  ASSERT_THAT(schema_violations(report_schema(), good), IsEmpty());
  // The same document with the members of decoded files added. The two sample kinds differ, and
  // one checksum is null while the other does not match, so the schema is shown to accept these as
  // well.
  json decoded = good;
  for (json& file : decoded["files"]) {
    file["container"] = "FLAC (Free Lossless Audio Codec)";
    file["encoding"] = "Signed 24 bit PCM";
    file["sample_kind"] = "int24";
    file["checksum"] = nullptr;
  }
  decoded["files"][1]["sample_kind"] = "double";
  decoded["files"][0]["checksum"] = {{"kind", "flac_md5"},
                                     {"stored", std::string(32, 'a')},
                                     {"computed", std::string(32, 'b')},
                                     {"matches", false}};
  ASSERT_THAT(schema_violations(report_schema(), decoded), IsEmpty());
  // Decoded files always say their checksum, null when none is stored; and
  // a checksum is of the decoded reader only.
  const std::vector<std::pair<const char*, std::function<void(json&)>>> checksum_breaks = {
      {"decoded without checksum", [](json& d) { d["files"][1].erase("checksum"); }},
      {"checksum in upper case",
       [](json& d) { d["files"][0]["checksum"]["stored"] = std::string(32, 'A'); }},
      {"checksum too short",
       [](json& d) { d["files"][0]["checksum"]["computed"] = std::string(31, 'b'); }},
      {"unknown checksum kind", [](json& d) { d["files"][0]["checksum"]["kind"] = "sha1"; }},
      {"checksum without matches", [](json& d) { d["files"][0]["checksum"].erase("matches"); }},
  };
  for (const auto& [name, change] : checksum_breaks) {
    // Each change is made on a fresh copy, so a rejection is due to that change and not to an
    // earlier one.
    json bad = decoded;
    change(bad);
    EXPECT_THAT(schema_violations(report_schema(), bad), testing::Not(IsEmpty())) << name;
  }

  // These start from the plain document. They cover members left out or added, wrong types, values
  // out of range and too many files. The name goes into the failure message and tells which change
  // the schema let through.
  const std::vector<std::pair<const char*, std::function<void(json&)>>> breaks = {
      {"summary without dropped", [](json& d) { d["summary"].erase("dropped"); }},
      {"summary without not_compared", [](json& d) { d["summary"].erase("not_compared"); }},
      {"not_compared as a number", [](json& d) { d["summary"]["not_compared"] = 0; }},
      {"unknown member", [](json& d) { d["extra"] = 1; }},
      {"unknown outcome", [](json& d) { d["differences"][0]["outcome"] = "lost"; }},
      {"negative frame", [](json& d) { d["differences"][0]["at"]["file2"] = -1; }},
      {"agree as text", [](json& d) { d["differences"][0]["agree"] = "later"; }},
      {"three files", [](json& d) { d["files"].push_back(d["files"][0]); }},
      {"frames as text", [](json& d) { d["files"][1]["frames"] = "4000"; }},
      {"error beside a report", [](json& d) { d["error"] = "x"; }},
      {"frame_bytes zero", [](json& d) { d["frame_bytes"] = 0; }},
      {"container alone", [](json& d) { d["files"][0]["container"] = "WAV (Microsoft)"; }},
      {"sample_kind without encoding",
       [](json& d) {
         d["files"][1]["container"] = "WAV (Microsoft)";
         d["files"][1]["sample_kind"] = "int16";
       }},
      {"unknown sample_kind",
       [](json& d) {
         d["files"][0]["container"] = "WAV (Microsoft)";
         d["files"][0]["encoding"] = "Signed 16 bit PCM";
         d["files"][0]["sample_kind"] = "pcm16";
       }},
  };
  for (const auto& [name, change] : breaks) {
    json bad = good;
    change(bad);
    EXPECT_THAT(schema_violations(report_schema(), bad), testing::Not(IsEmpty())) << name;
  }
}

}  // namespace
