// The README's worked example of the example pair (its log, the table that
// counts its places of difference, the JSON summary and the HTML report's
// sentence) held to what wavtwin-cli says of the same pair, so that the
// first page a user reads cannot drift from the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/wav_fixture.h"

namespace {

using nlohmann::json;

std::string readme() {
  const std::string text = read_file(README_PATH);
  EXPECT_FALSE(text.empty()) << "cannot read " << README_PATH;
  return text;
}

// The fenced block that starts with the log's first line, without its fences.
std::string example_log(const std::string& text) {
  const std::string opening = "```\nファイル１を読みこんでいます\n";
  const std::size_t start = text.find(opening);
  if (start == std::string::npos) return "";
  const std::size_t body = start + 4;
  const std::size_t end = text.find("```\n", body);
  return end == std::string::npos ? "" : text.substr(body, end - body);
}

struct PlacesRow {
  std::int64_t at1;
  std::int64_t at2;
  std::int64_t places;
};

struct PlacesTable {
  std::vector<PlacesRow> rows;
  std::int64_t listed = -1;  // the total row's "all N"
  std::int64_t places = -1;  // and its sum
};

// | 32205 / 31764 | what lay between | 1 |, then | all 4 | 相違個所 | 12 |
PlacesTable places_table(const std::string& text) {
  static const std::regex row(R"(^\| (\d+) / (\d+) \| [^|]+ \| (\d+) \|$)");
  static const std::regex total(R"(^\| all (\d+) \| 相違個所 \| (\d+) \|$)");
  PlacesTable table;
  std::istringstream lines(text);
  std::smatch m;
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_match(line, m, row)) {
      table.rows.push_back({std::stoll(m[1]), std::stoll(m[2]), std::stoll(m[3])});
    } else if (std::regex_match(line, m, total)) {
      table.listed = std::stoll(m[1]);
      table.places = std::stoll(m[2]);
    }
  }
  return table;
}

// The text between `from` and `to` with its line breaks as spaces, as a
// wrapped paragraph quotes it.
std::string quoted(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t start = text.find(from);
  if (start == std::string::npos) return "";
  const std::size_t end = text.find(to, start);
  if (end == std::string::npos) return "";
  std::string words = text.substr(start, end - start + to.size());
  std::replace(words.begin(), words.end(), '\n', ' ');
  return words;
}

// The options that --help lists: "  -a, --any-format   …", "      --json …".
std::vector<std::string> help_options(const std::string& help) {
  static const std::regex both(R"(^  (-[a-zA-Z]), (--[a-z][a-z-]*)\b.*)");
  static const std::regex long_only(R"(^      (--[a-z][a-z-]*)\b.*)");
  std::vector<std::string> options;
  std::istringstream lines(help);
  std::smatch m;
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_match(line, m, both)) {
      options.push_back(m[1]);
      options.push_back(m[2]);
    } else if (std::regex_match(line, m, long_only)) {
      options.push_back(m[1]);
    }
  }
  return options;
}

// Whether a line of the text that runs wavtwin-cli gives the option, as
// "--jobs=4" gives --jobs.
bool has_example(const std::string& text, const std::string& option) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t command = line.find("wavtwin-cli ");
    if (command == std::string::npos) continue;
    std::replace(line.begin(), line.end(), '`', ' ');
    std::istringstream words(line.substr(command));
    for (std::string word; words >> word;) {
      if (word == option || word.rfind(option + "=", 0) == 0) return true;
    }
  }
  return false;
}

class Readme : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(run_process({MAKE_EXAMPLE_PAIR, dir.path().string()}).exit_status, 0);
  }
  std::string file(const char* name) const { return (dir.path() / name).string(); }

  TempDir dir;
  const std::string text = readme();
};

TEST(ReadmeOptions, EveryOptionOfTheHelpHasAnExample) {
  const ProcessResult help = run_cli({"--help"});
  ASSERT_EQ(help.exit_status, 0);
  const std::vector<std::string> options = help_options(help.out);
  ASSERT_GE(options.size(), 10u) << help.out;  // the parse found the option lines
  const std::string text = readme();
  for (const std::string& option : options) {
    EXPECT_TRUE(has_example(text, option)) << "no example of " << option << " in the README";
  }
}

TEST_F(Readme, ExampleLogIsWhatTheProgramPrints) {
  const ProcessResult run = run_cli({file("original.wav"), file("copy.wav")});
  ASSERT_EQ(run.exit_status, 1);
  EXPECT_EQ(example_log(text), run.out);
}

// Each corrupted frame is one place of difference, and a difference without
// one (a drop alone, or no agreement found) one: the table works that out
// for each of the example's differences, and its sum is the summary's.
TEST_F(Readme, PlacesOfDifferenceAddUpAsTheProgramCountsThem) {
  const ProcessResult run = run_cli({"--json", file("original.wav"), file("copy.wav")});
  ASSERT_EQ(run.exit_status, 1);
  const json document = json::parse(run.out);
  const json& differences = document.at("differences");
  const PlacesTable table = places_table(text);

  ASSERT_EQ(table.rows.size(), differences.size());
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < differences.size(); ++i) {
    const json& d = differences[i];
    const std::int64_t places = std::max<std::int64_t>(1, d.at("corrupted").get<std::int64_t>());
    sum += places;
    EXPECT_EQ(table.rows[i].at1, d.at("at").at("file1").get<std::int64_t>()) << "row " << i;
    EXPECT_EQ(table.rows[i].at2, d.at("at").at("file2").get<std::int64_t>()) << "row " << i;
    EXPECT_EQ(table.rows[i].places, places) << "row " << i;
  }
  EXPECT_EQ(sum, document.at("summary").at("differences").get<std::int64_t>());
  EXPECT_EQ(table.places, sum);
  EXPECT_EQ(table.listed, static_cast<std::int64_t>(differences.size()));
  EXPECT_NE(table.listed, table.places) << "the example no longer shows why the two counts differ";

  // The summary as the README shows it (jq -c writes the members in the
  // document's order, as dump does here).
  EXPECT_NE(text.find("\n" + document.at("summary").dump() + "\n"), std::string::npos)
      << document.at("summary").dump();
}

TEST_F(Readme, QuotesTheHtmlReportsSentence) {
  const std::string report = file("report.html");
  ASSERT_EQ(run_cli({"--html", report, file("original.wav"), file("copy.wav")}).exit_status, 1);
  const std::string sentence = quoted(text, "The sample data differ:", "frames dropped.");
  ASSERT_FALSE(sentence.empty());
  EXPECT_NE(read_file(report).find(sentence), std::string::npos) << sentence;
}

}  // namespace
