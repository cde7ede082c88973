// The HTML report of the example pair opened in a real browser (headless
// Chromium, without network or a profile of its own): it loads, its pictures
// are there in the page the browser built, and a screenshot is kept beside
// the test for people to look at.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/report/html_sections.h"
#include "tests/report/report_fixtures.h"
#include "tests/support/host.h"
#include "tests/support/process.h"

namespace {

constexpr const char* chromium = "/usr/bin/chromium";

std::vector<std::string> chromium_args(const TempDir& dir) {
  return {"--headless",
          "--no-sandbox",  // the tests may run as root
          "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
          "--disable-component-update", "--disable-sync", "--hide-scrollbars",
          // Paint everything before the page counts as loaded.
          "--run-all-compositor-stages-before-draw", "--virtual-time-budget=5000",
          "--user-data-dir=" + (dir.path() / "profile").string()};
}

std::uint32_t big_endian32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

TEST(Browser, OpensTheHtmlReportAndTakesAScreenshot) {
  if (host_is_windows()) GTEST_SKIP() << "the headless browser is Linux's";
  if (!std::filesystem::exists(chromium)) {
    GTEST_SKIP() << chromium << " is not installed (scripts/packages/report-browser.txt lists it; "
                 << "run scripts/install-deps as root)";
  }
  TempDir dir;
  const PairFiles pair = write_example_pair(dir);
  const std::string report = (dir.path() / "report.html").string();
  ASSERT_EQ(run_cli({"--html", report, pair.file1, pair.file2}).exit_status, 1);
  const std::string url = "file://" + report;

  // The page as the browser parsed it: nothing of the report was lost.
  std::vector<std::string> dom_args = {chromium};
  const std::vector<std::string> common = chromium_args(dir);
  dom_args.insert(dom_args.end(), common.begin(), common.end());
  dom_args.insert(dom_args.end(), {"--dump-dom", url});
  const ProcessResult dom = run_process(dom_args);
  ASSERT_EQ(dom.exit_status, 0) << dom.err;
  EXPECT_EQ(count(dom.out, "<svg "), 4u);
  EXPECT_EQ(count(dom.out, "<section "), 4u);
  EXPECT_THAT(dom.out, testing::HasSubstr("ファイル２は 120 サンプルドロップしています"));

  const std::string shot = (dir.path() / "report.png").string();
  std::vector<std::string> shot_args = {chromium};
  shot_args.insert(shot_args.end(), common.begin(), common.end());
  shot_args.insert(shot_args.end(), {"--screenshot=" + shot, "--window-size=1280,1500", url});
  const ProcessResult taken = run_process(shot_args);
  ASSERT_EQ(taken.exit_status, 0) << taken.err;
  const std::string png = read_file(shot);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(big_endian32(png, 16), 1280u);
  EXPECT_EQ(big_endian32(png, 20), 1500u);
  // A page of text and pictures compresses far less than a blank one.
  EXPECT_GT(png.size(), 50'000u);
  std::filesystem::copy_file(shot, SCREENSHOT_PATH,
                             std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
