// wavtwin-cli --html end to end: the log on standard output is unchanged,
// the report has a picture and the log lines of each difference up to the
// cap, stays small past it, needs nothing from outside, and never writes
// over an input.

#include "report/html_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "engine/comparison_run.h"
#include "engine/held_bytes.h"
#include "log/log_text.h"
#include "report/report_collector.h"
#include "tests/report/html_sections.h"
#include "tests/report/report_fixtures.h"
#include "tests/support/host.h"
#include "tests/support/process.h"
#include "tests/support/wav_fixture.h"

using namespace wavtwin;

namespace {

using testing::HasSubstr;
using testing::Not;

// The log's lines of each difference: from its mismatch line up to the
// empty line after it (or the not-found line).
std::vector<std::string> difference_blocks(const std::string& log) {
  // The scan has two states. Outside a block, lines are passed over until one holds the mismatch
  // text; inside, lines are gathered up to an empty one. A block still open when the log ends is
  // not returned.
  std::vector<std::string> blocks;
  std::istringstream in(log);
  std::string line;
  std::string block;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!inside && line.find("サンプルに相違") != std::string::npos) inside = true;
    if (!inside) continue;
    if (line.empty()) {
      blocks.push_back(block);
      block.clear();
      inside = false;
    } else {
      // Escaping here gives the block the form it has in the report, so callers can search the
      // HTML for it as it stands. The newline goes back on because getline strips it.
      block += html_text(line) + "\n";
    }
  }
  return blocks;
}

void expect_self_contained(const std::string& html) {
  for (const char* outside : {"<script", " src=", "href=", "url(", "@import", "<link"}) {
    EXPECT_THAT(html, Not(HasSubstr(outside)));
  }
  // The only address is the SVG namespace, which is a name, never fetched.
  EXPECT_EQ(count(html, "http"), count(html, "xmlns=\"http://www.w3.org/2000/svg\""));
}

TEST(HtmlReport, ExamplePairHasAPictureAndTheLogLinesOfEachDifference) {
  TempDir dir;
  const PairFiles pair = write_example_pair(dir);
  const std::string report = (dir.path() / "report.html").string();
  const ProcessResult plain = run_cli({pair.file1, pair.file2});
  const ProcessResult run = run_cli({"--html", report, pair.file1, pair.file2});

  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, plain.out);  // the log as usual
  EXPECT_EQ(run.err, "");
  const std::string html = read_file(report);
  expect_self_contained(html);
  // The four faults count 1 + 1 + 7 + 3 = 12 places, a drop being one place and a corrupted frame
  // one as well. The dropped frames are 120 + 35 + 40 = 195.
  EXPECT_THAT(html, HasSubstr("12 places of difference in 4 differences (each corrupted frame is "
                              "one place, a drop or an unresolved difference one), 195 frames "
                              "dropped"));
  EXPECT_THAT(html, HasSubstr(html_text(log_text::places_of_difference(12))));

  const std::vector<std::string> blocks = difference_blocks(plain.out);
  // This has to stop the test on failure: `shades` has four rows and the loop below indexes it by
  // block number, so a fifth block would read past its end.
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(count(html, "<svg "), 4u);
  // Row i holds the labels expected in the picture of difference i + 1; an empty string fills an
  // unused place. Frames that file 2 dropped are labelled as being only in file 1, and the other
  // way round.
  const char* const shades[4][2] = {{"only in file 1", ""},
                                    {"only in file 2", ""},
                                    {"corrupted", ""},
                                    {"corrupted", "only in file 1"}};
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const std::string s = section(html, i + 1);
    SCOPED_TRACE(i + 1);
    EXPECT_THAT(s, HasSubstr("<pre class=\"log\">" + blocks[i] + "</pre>"));
    // Each section has one picture. As for the traces in it, two lanes with a trace for each file
    // make 2 x 2 = 4 paths for the third difference, where no frames are lacking; elsewhere one of
    // the two traces is in two pieces, giving 2 x 3 = 6.
    EXPECT_EQ(count(s, "<svg "), 1u);
    // Two lanes; where one file lacks frames its trace is split at the gap.
    EXPECT_EQ(count(s, "<path "), i == 2 ? 4u : 6u);
    for (const char* shade : shades[i]) {
      if (*shade != '\0') {
        EXPECT_THAT(s, HasSubstr(std::string(">") + shade + "</text>"));
      }
    }
  }
  EXPECT_THAT(section(html, 1), HasSubstr("file 2 dropped 120 frames"));
  EXPECT_THAT(section(html, 4), HasSubstr("3 frames corrupted, then file 2 dropped 40 frames"));
  EXPECT_THAT(html, Not(HasSubstr("Only the first")));
}

// The format tag comes from the header as it is read, so a file that
// arrives through a pipe is drawn as a regular file is.
// The result sentence counts places as the log's summary does (each
// corrupted frame one, a difference without one one) beside the
// differences themselves.
struct CountsCase {
  const char* name;
  std::vector<Fault> faults;
  // Ends with an opening parenthesis so that the singular is really checked: "1 difference" alone
  // would also match "1 differences".
  const char* counts;
};

class ResultCounts : public testing::TestWithParam<CountsCase> {};

TEST_P(ResultCounts, TheSentenceSaysPlacesAndDifferences) {
  const CountsCase& c = GetParam();
  TempDir dir;
  const PairFiles pair = write_pair(dir, {.faults = c.faults});
  const std::string report = (dir.path() / "r.html").string();
  ASSERT_EQ(run_cli({"--html", report, pair.file1, pair.file2}).exit_status, 1);
  // The fixed words before the counts matter: without them an expected "2 places" would also be
  // found in "12 places".
  EXPECT_THAT(read_file(report), HasSubstr(std::string("The sample data differ: ") + c.counts));
}

// The numbers in a fault are its position, its corrupted frames and its dropped frames. Five
// corrupted frames make 5 places in 1 difference, and a drop of 30 frames makes 1. Two corrupted
// frames with a drop right after them make 2, since the drop adds no place there.
INSTANTIATE_TEST_SUITE_P(Table, ResultCounts,
                         testing::Values(CountsCase{"one_drop",
                                                    {{Fault::Kind::file2_lacks, 1000, 0, 30}},
                                                    "1 place of difference in 1 difference ("},
                                         CountsCase{"one_corruption",
                                                    {{Fault::Kind::corrupt, 1000, 5, 0}},
                                                    "5 places of difference in 1 difference ("},
                                         CountsCase{
                                             "corruption_then_drop",
                                             {{Fault::Kind::corrupt_then_file2_lacks, 1000, 2, 30}},
                                             "2 places of difference in 1 difference ("},
                                         CountsCase{"two_drops",
                                                    {{Fault::Kind::file1_lacks, 1000, 0, 20},
                                                     {Fault::Kind::file2_lacks, 2500, 0, 30}},
                                                    "2 places of difference in 2 differences ("}),
                         [](const testing::TestParamInfo<CountsCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(HtmlReport, AFileThroughAPipeIsDrawnAsAFileIs) {
  if (host_is_windows()) GTEST_SKIP() << "needs bash and /dev/fd";
  TempDir dir;
  const PairFiles pair = write_example_pair(dir);
  const std::string plain_report = (dir.path() / "plain.html").string();
  const std::string piped_report = (dir.path() / "piped.html").string();
  const ProcessResult plain = run_cli({"--html", plain_report, pair.file1, pair.file2});
  // bash puts the first word after the command text in $0, so the program is $0, the report $1 and
  // the inputs $2 and $3. Passing them as arguments keeps the shell from splitting or expanding
  // the paths. exec makes the exit status that of the program itself.
  const ProcessResult piped =
      run_process({"/bin/bash", "-c", "exec \"$0\" --html \"$1\" <(cat \"$2\") \"$3\"", cli_path(),
                   piped_report, pair.file1, pair.file2});

  EXPECT_EQ(piped.exit_status, 1);
  EXPECT_EQ(piped.err, "");
  EXPECT_EQ(piped.out, plain.out);
  const std::string html = read_file(piped_report);
  EXPECT_EQ(count(html, "<svg "), 4u);
  EXPECT_THAT(html, Not(HasSubstr("no plot")));
  // Sections are compared one by one rather than the whole reports, since the table of files shows
  // the name each input was given, and the pipe has another name.
  for (std::size_t i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(section(html, i), section(read_file(plain_report), i));
  }
}

PairPlan many_corruptions(std::size_t n) {
  PairPlan plan;
  // Fault i garbles the one frame at 100 + 40 * i, which leaves 39 good frames before the next,
  // enough for each to be a difference of its own. For n = 150 the plan has 6200 frames and the
  // last fault is at 6060, so 139 good frames follow it.
  plan.frames = 200 + 40 * n;
  for (std::size_t i = 0; i < n; ++i)
    plan.faults.push_back({Fault::Kind::corrupt, 100 + 40 * i, 1, 0});
  return plan;
}

TEST(HtmlReport, DrawsTheFirstHundredDifferencesAndStaysSmallPastThem) {
  TempDir dir;
  std::size_t sizes[2] = {0, 0};
  const std::size_t differences[2] = {150, 3000};
  for (int k = 0; k < 2; ++k) {
    TempDir pair_dir;
    const PairFiles pair = write_pair(pair_dir, many_corruptions(differences[k]));
    const std::string report = (pair_dir.path() / "r.html").string();
    const ProcessResult run = run_cli({"--html", report, pair.file1, pair.file2});
    EXPECT_EQ(run.exit_status, 1);
    const std::string html = read_file(report);
    sizes[k] = html.size();
    EXPECT_EQ(count(html, "<svg "), html_plot_limit);
    EXPECT_EQ(count(html, "<section "), html_plot_limit);
    EXPECT_THAT(section(html, html_plot_limit), HasSubstr("<svg "));
    // section() returns an empty string for a number it does not find, so this says that the
    // sections stop at the cap.
    EXPECT_EQ(section(html, html_plot_limit + 1), "");
    EXPECT_THAT(html, HasSubstr(std::to_string(differences[k]) +
                                " differences were found. Only the first 100 are shown here"));
    RecordProperty("html_bytes_" + std::to_string(differences[k]), std::to_string(html.size()));
  }
  // Past the cap the report does not grow with the differences.
  EXPECT_LT(sizes[1], sizes[0] + sizes[0] / 20);
}

struct PlotCase {
  const char* name;
  std::uint16_t format_tag;
  std::uint16_t bits;
  std::uint16_t channels;
  bool drawn;
};

// GoogleTest finds this by its name and uses it in messages; otherwise it would print the struct
// as raw bytes.
void PrintTo(const PlotCase& c, std::ostream* os) { *os << c.name; }

class PlotOrNot : public testing::TestWithParam<PlotCase> {};

TEST_P(PlotOrNot, OnlyDecodableSamplesAreDrawn) {
  const PlotCase& c = GetParam();
  TempDir dir;
  PairPlan plan;
  plan.format_tag = c.format_tag;
  plan.bits_per_sample = c.bits;
  plan.channels = c.channels;
  plan.faults = {{Fault::Kind::corrupt, 1000, 2, 0}};
  const PairFiles pair = write_pair(dir, plan);
  const std::string report = (dir.path() / "r.html").string();
  const ProcessResult run = run_cli({"--html", report, pair.file1, pair.file2});
  EXPECT_EQ(run.exit_status, 1);
  const std::string html = read_file(report);
  const std::string s = section(html, 1);
  // at(0) throws when the log has no difference, which fails the test instead of reading from an
  // empty vector. The log lines must be there whether or not a picture is.
  EXPECT_THAT(s, HasSubstr("<pre class=\"log\">" + difference_blocks(run.out).at(0)));
  EXPECT_EQ(count(s, "<svg "), c.drawn ? 1u : 0u);
  EXPECT_EQ(count(s, "no plot: "), c.drawn ? 0u : 1u);
  if (c.drawn) {
    // There is one lane for a channel, up to eight: six channels give 6 lanes, ten give 8. The
    // template argument is needed because `channels` and 8 have different types.
    EXPECT_EQ(count(s, "class=\"lane\""), std::min<std::size_t>(c.channels, 8));
  }
}

// Tag 1 is integer PCM and is drawn at 8, 16, 24 and 32 bits. The refused rows keep the reasons
// apart: 12 bits comes with the PCM tag but a width that is not drawn, while tag 2 comes with 16
// bits, a width that is drawn under tag 1.
INSTANTIATE_TEST_SUITE_P(
    Table, PlotOrNot,
    testing::Values(PlotCase{"pcm8_mono", 1, 8, 1, true}, PlotCase{"pcm16_stereo", 1, 16, 2, true},
                    PlotCase{"pcm24_six_channels", 1, 24, 6, true},
                    PlotCase{"pcm32_ten_channels_capped", 1, 32, 10, true},
                    PlotCase{"pcm12_mono", 1, 12, 1, false}, PlotCase{"float32", 3, 32, 1, false},
                    PlotCase{"float64", 3, 64, 1, false}, PlotCase{"adpcm_tag", 2, 16, 1, false}),
    [](const testing::TestParamInfo<PlotCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(HtmlReport, NeverWritesOverAnInputAndRefusesUnwritablePaths) {
  TempDir dir;
  const PairFiles pair = write_pair(dir, {});
  const std::string before = read_file(pair.file2);
  const ProcessResult same = run_cli({"--html", pair.file2, pair.file1, pair.file2});
  EXPECT_EQ(same.exit_status, 2);
  // Empty output shows that the refusal comes before the log is begun. The contents are compared
  // as well, since opening a file for writing can empty it even if nothing is written.
  EXPECT_EQ(same.out, "");
  EXPECT_THAT(same.err, HasSubstr("is one of the files to compare"));
  EXPECT_EQ(read_file(pair.file2), before);

  const std::string nowhere = (dir.path() / "no-such-dir" / "r.html").string();
  const ProcessResult unwritable = run_cli({"--html", nowhere, pair.file1, pair.file2});
  EXPECT_EQ(unwritable.exit_status, 2);
  EXPECT_EQ(unwritable.out, "");  // refused before the run
  EXPECT_THAT(unwritable.err, HasSubstr("cannot write '" + nowhere + "'"));
}

TEST(HtmlReport, AReaderThatGoesAwayStillLeavesAWholeReport) {
  if (host_is_windows()) GTEST_SKIP() << "needs bash and head";
  TempDir dir;
  // Far more log than a pipe holds, so that writing goes on after `head` has
  // gone.
  const PairFiles pair = write_pair(dir, many_corruptions(3000));
  const std::string report = (dir.path() / "r.html").string();
  const std::string err = (dir.path() / "err").string();
  // Without pipefail the pipeline would have the status of head, and the program's own would be
  // lost. Standard error goes to a file so that it can be checked apart from the pipe.
  const std::string command = "set -o pipefail; '" + cli_path() + "' --html '" + report + "' '" +
                              pair.file1 + "' '" + pair.file2 + "' 2>'" + err +
                              "' | head -n 2 >/dev/null";
  // The status is 2, not the 1 of a pair that differs, because the log could not be written in
  // full. The empty error file shows that this happens without a message.
  EXPECT_EQ(run_process({"/bin/bash", "-c", command}).exit_status, 2);
  EXPECT_EQ(read_file(err), "");
  const std::string html = read_file(report);
  EXPECT_EQ(count(html, "<svg "), html_plot_limit);
  EXPECT_THAT(html, HasSubstr("3000 differences were found"));
  // The closing tag at the very end shows that the report was written to its last line although
  // the log was broken off.
  EXPECT_THAT(html, testing::EndsWith("</html>\n"));
}

TEST(HtmlReport, ARunThatCannotStartStillGetsAReportSayingWhy) {
  TempDir dir;
  const std::string report = (dir.path() / "r.html").string();
  const std::string missing = (dir.path() / "a<b>&.wav").string();
  const ProcessResult run = run_cli({"--html", report, missing, "x.wav"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.err, log_text::cannot_open(missing) + "\n");
  const std::string html = read_file(report);
  EXPECT_THAT(
      html, HasSubstr("The comparison did not run: " + html_text(log_text::cannot_open(missing))));
  // The escaped form is written out here, because the check above goes through html_text itself
  // and would still pass if that did no escaping.
  EXPECT_THAT(html, HasSubstr("a&lt;b&gt;&amp;.wav"));
  EXPECT_THAT(html, Not(HasSubstr("a<b>")));
}

// A cut copy agrees on every frame that was compared: the verdict must not
// say that the files agree, and the table says how much was left.
TEST(HtmlReport, SaysWhenFramesWereNotCompared) {
  TempDir dir;
  const PairFiles cut = write_pair(dir, {.faults = {}, .cut_file2_to = 1500});
  const std::string report = (dir.path() / "r.html").string();
  const ProcessResult run = run_cli({"--html", report, cut.file1, cut.file2});
  EXPECT_EQ(run.exit_status, 1);
  const std::string html = read_file(report);
  EXPECT_THAT(html, HasSubstr("<p class=\"result differ\">Not all of the sample data were "
                              "compared: 2500 frames of file 1 not compared (file 2 ended "
                              "first).</p>"));
  EXPECT_THAT(html, Not(HasSubstr("The sample data agree")));
  EXPECT_THAT(html, HasSubstr("<tr><th>not compared (frames)</th><td class=\"number\">2500</td>"
                              "<td class=\"number\">0</td></tr>"));
  EXPECT_THAT(html, HasSubstr(html_text(log_text::not_compared(1, 2500))));

  TempDir same_dir;
  const PairFiles same = write_pair(same_dir, {});
  // The report path already holds the first run's report and is written over, which is allowed
  // because it is not an input. This pair gives the verdict that must be absent above.
  const ProcessResult agreeing = run_cli({"--html", report, same.file1, same.file2});
  EXPECT_EQ(agreeing.exit_status, 0);
  EXPECT_THAT(read_file(report), HasSubstr("<p class=\"result same\">The sample data agree.</p>"));
}

TEST(HtmlReport, WithJsonTheReportIsWrittenAndStdoutHoldsOnlyJson) {
  TempDir dir;
  const PairFiles pair = write_example_pair(dir);
  const std::string report = (dir.path() / "r.html").string();
  const ProcessResult run = run_cli({"--json", "--html", report, pair.file1, pair.file2});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(nlohmann::json::parse(run.out)["differences"].size(), 4u);
  const std::string html = read_file(report);
  EXPECT_EQ(count(html, "<svg "), 4u);
  // The log lines are kept for the report even when stdout does not show them.
  EXPECT_THAT(section(html, 3), HasSubstr(html_text(log_text::corrupted(7))));
}

// Two files that differ in every fact, and no two facts alike, so that a
// cell taken from the other file or from another row shows.
// The report of a run in this process, read in blocks of `block_bytes`
// (0: the usual blocks).
std::string report_read_in_blocks(const PairFiles& pair, std::uint64_t block_bytes) {
  // The block size is a setting that outlives this call, and set_read_block_bytes returns the old
  // value. It is put back after the run so that later tests in this process read as before.
  // finish() has to come after run_comparison, which feeds the collector.
  const std::uint64_t saved = set_read_block_bytes(block_bytes);
  ReportCollector collector(pair.file1, pair.file2, 100);
  run_comparison(pair.file1, pair.file2, collector);
  set_read_block_bytes(saved);
  return html_report(collector.finish());
}

// A drop near the search's reach, read seven bytes at a time: the picture
// needs the 200 frames after the point of agreement, 32,750 frames ahead of
// the difference, and gets them as a run that holds both files whole does.
TEST(HtmlReport, ADropNearTheReachIsDrawnAsFromTheWholeFile) {
  if (host_is_windows()) GTEST_SKIP() << "seven-byte reads of the pair take wine minutes";
  TempDir dir;
  const Bytes original = noise(80000, 4, 3);
  // Both files start with the same 3000 frames; the second then goes on at frame 35750. At 4 bytes
  // a frame that leaves out bytes 12000 up to 143000, which is 32,750 frames.
  const PairFiles pair = {
      dir.write("one.wav", stereo16(original)),
      dir.write("two.wav", stereo16(cat({slice(original, 0, 4 * 3000),
                                         slice(original, 4 * (3000 + 32750), original.size())})))};
  const std::string whole = report_read_in_blocks(pair, 0);
  // These two checks guard the comparison at the end: two reports that both lacked the section or
  // the picture would be equal as well.
  ASSERT_THAT(section(whole, 1), HasSubstr("file 2 dropped 32750 frames"));
  ASSERT_EQ(count(section(whole, 1), "<svg "), 1u);
  // Seven is no multiple of the 4-byte frame, so block ends fall inside frames: seven bytes are
  // one frame and 3 bytes of the next.
  EXPECT_EQ(section(report_read_in_blocks(pair, 7), 1), section(whole, 1));
}

TEST(HtmlReport, FileTableShowsEachFilesOwnValueInEveryRow) {
  // The report is filled in by hand, with no run behind it. The figures fit together: 44100 x 4 =
  // 176400 bytes a second and 178570 x 4 = 714280 bytes of data for file 1, 96000 x 18 = 1728000
  // and 178004 x 18 = 3204072 for file 2.
  RunReport report;
  report.files[0] = {.name = "one<&>.wav",
                     .sample_rate = 44100,
                     .channels = 2,
                     .bits_per_sample = 16,
                     .bytes_per_sec = 176400,
                     .block_align = 4,
                     .format_tag = 1,
                     .data_bytes = 714280,
                     .frames = 178570,
                     .silence_frames = 2205,
                     .decoded = std::nullopt};
  report.files[1] = {.name = "two.wav",
                     .sample_rate = 96000,
                     .channels = 6,
                     .bits_per_sample = 24,
                     .bytes_per_sec = 1728000,
                     .block_align = 18,
                     .format_tag = 0xFFFE,
                     .data_bytes = 3204072,
                     .frames = 178004,
                     .silence_frames = 1764,
                     .decoded = std::nullopt};
  report.summary.not_compared1 = 566;
  const auto table_rows = [](const RunReport& r, std::size_t& row_count) {
    const std::string html = html_report(r);
    const std::size_t from = html.find("<table class=\"files\">");
    const std::string table = from == std::string::npos
                                  ? std::string()
                                  : html.substr(from, html.find("</table>", from) - from);
    // Matches a row of one heading and two cells, which may be th or td and may have attributes. A
    // cell's text runs to the next tag, so a row with markup inside a cell does not match.
    const std::regex row_pattern(
        "<tr><th>([^<]*)</th><t[dh][^>]*>([^<]*)</t[dh]><t[dh][^>]*>([^<]*)"
        "</t[dh]></tr>");
    std::vector<std::vector<std::string>> rows;
    for (std::sregex_iterator it(table.begin(), table.end(), row_pattern), end; it != end; ++it) {
      rows.push_back({(*it)[1], (*it)[2], (*it)[3]});
    }
    // Counts the row tags without the pattern, so that a row in a shape the pattern does not know
    // is noticed by the caller instead of being left out silently.
    row_count = count(table, "<tr>");
    return rows;
  };
  std::vector<std::vector<std::string>> expected = {
      {"", "file 1", "file 2"},
      {"name", "one&lt;&amp;&gt;.wav", "two.wav"},
      {"sample rate", "44100", "96000"},
      {"channels", "2", "6"},
      {"bits per sample", "16", "24"},
      {"frames loaded", "178570", "178004"},
      {"leading silence (frames)", "2205", "1764"},
      {"not compared (frames)", "566", "0"},
  };
  std::size_t row_count = 0;
  EXPECT_EQ(table_rows(report, row_count), expected);
  EXPECT_EQ(row_count, expected.size()) << "a row the test does not know";

  // Compared by decoded samples, the table also says how each file stores them.
  report.files[0].decoded = DecodedFormat{"WAV (Microsoft)", "Signed 16 bit PCM", "int16"};
  report.files[1].decoded =
      DecodedFormat{"FLAC (Free Lossless Audio Codec)", "Signed 24 bit PCM", "int24"};
  // The label has to change before the insertion below, while the row still has index 4; the three
  // new rows after the name move it to 7.
  expected[4][0] = "bits per sample (as compared)";
  expected.insert(expected.begin() + 2,
                  {{"container", "WAV (Microsoft)", "FLAC (Free Lossless Audio Codec)"},
                   {"encoding", "Signed 16 bit PCM", "Signed 24 bit PCM"},
                   {"sample kind", "int16", "int24"}});
  expected.push_back({"own checksum", "none stored", "none stored"});
  EXPECT_EQ(table_rows(report, row_count), expected);
  EXPECT_EQ(row_count, expected.size()) << "a row the test does not know";
}

TEST(HtmlText, EscapesMarkupAndReplacesWhatIsNotUtf8) {
  const std::string r = "\uFFFD";
  // Broken input gives one replacement character for each byte, not one for the whole sequence:
  // the three bytes of the surrogate give three. The single quote and the tab stay as they are,
  // while the control character 0x07 is replaced.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c'"},
      {"ファイル１ 100 サンプル", "ファイル１ 100 サンプル"},
      {"caf\xE9.wav", "caf" + r + ".wav"},
      {"\xC0\xAF", r + r},                  // overlong
      {"\xED\xA0\x80", r + r + r},          // a surrogate
      {"\xE3\x81", r + r},                  // cut short at the end
      {"\xF4\x90\x80\x80", r + r + r + r},  // past U+10FFFF
      {"\xF0\x9F\x8E\xB5", "\xF0\x9F\x8E\xB5"},
      {"tab\tbell\x07", "tab\tbell" + r},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(html_text(in), out) << in;
}

}  // namespace
