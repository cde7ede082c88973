// What sox makes of a file, told by --any-format's reports: a copy with its
// polarity inverted, its gain halved, its channels swapped, or its samples
// cut to 16 bits (without dither) is file 1 changed, and says so.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/decode/audio_tools.h"
#include "tests/report/json_schema.h"
#include "tests/support/process.h"

namespace {

using nlohmann::json;
using testing::IsEmpty;

const json& report_schema() {
  static const json schema = json::parse(read_file(REPORT_SCHEMA_PATH));
  return schema;
}

struct SoxCase {
  std::string name;
  std::uint16_t bits;
  std::vector<std::vector<std::string>> steps;  // sox arguments after -D IN OUT, one run each
  json relation;
  std::string sentence;
};

void PrintTo(const SoxCase& c, std::ostream* os) { *os << c.name; }

class SoxRelations : public testing::TestWithParam<SoxCase> {};

TEST_P(SoxRelations, AreToldAsFromTheFirstFrame) {
  const SoxCase& c = GetParam();
  TempDir dir;
  const std::string original = write_plain_wav(dir, "original.wav", noise_pcm(2, c.bits, 6000));
  std::string in = original;
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const std::string out = (dir.path() / ("step" + std::to_string(i) + ".wav")).string();
    std::vector<std::string> args = {"sox", "-D", in};
    args.insert(args.end(), c.steps[i].begin(), c.steps[i].begin() + 2);  // output options
    args.push_back(out);
    args.insert(args.end(), c.steps[i].begin() + 2, c.steps[i].end());  // effects
    must_run(args);
    in = out;
  }

  const ProcessResult run = run_cli({"-a", "--json", original, in});
  EXPECT_EQ(run.exit_status, 1) << run.err;
  const json doc = json::parse(run.out);
  EXPECT_THAT(schema_violations(report_schema(), doc), IsEmpty());
  const json& d = doc["differences"][0];
  EXPECT_EQ(d["outcome"], "not_found");
  EXPECT_EQ(d["at"], (json{{"file1", 0}, {"file2", 0}}));
  EXPECT_EQ(d["relation"], c.relation);
  EXPECT_EQ(run.err, "wavtwin-cli: " + c.sentence + "\n");

  const ProcessResult plain = run_cli({"-a", original, in});
  EXPECT_EQ(plain.err, run.err);
}

// Each step: the output's bits option (or a neutral one) and then the effect.
INSTANTIATE_TEST_SUITE_P(
    AnyFormat, SoxRelations,
    testing::Values(
        SoxCase{"VolMinusOne",
                16,
                {{"-b", "16", "vol", "-1"}},
                {{"kinds", {"polarity_inverted"}}},
                "From 0:00:00.000 on, file 2 is file 1 with its polarity inverted."},
        SoxCase{"VolHalf",
                16,
                {{"-b", "16", "vol", "0.5"}},
                {{"kinds", {"gain"}}, {"db", -6.02}},
                "From 0:00:00.000 on, file 2 is file 1 with its gain changed by -6.02 dB."},
        SoxCase{"Remix21",
                16,
                {{"-b", "16", "remix", "2", "1"}},
                {{"kinds", {"channels_swapped"}}, {"map", {2, 1}}},
                "From 0:00:00.000 on, file 2 is file 1 with its channels in the order 2, 1."},
        SoxCase{"To16BitsAndBack",
                24,
                {{"-b", "16"}, {"-b", "24"}},
                {{"kinds", {"requantized"}}, {"bits", 16}, {"dithered", false}},
                "From 0:00:00.000 on, file 2 is file 1 rounded to 16 bits."}),
    [](const auto& case_info) { return case_info.param.name; });

}  // namespace
