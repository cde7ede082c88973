// wavtwin-cli --recursive as a user runs it, on small trees made for each
// test: what it prints for each kind of pair and each kind of bad tree, its
// JSON and HTML, its exit status, and an interruption part-way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/cli/recursive/folder_trees.h"
#include "tests/report/json_schema.h"
#include "tests/support/host.h"
#include "tests/support/process.h"
#include "tests/support/wav_fixture.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// 2000 frames of noise, and copies of it that went wrong in one way each.
const Bytes original = noise(2000, 4, 7);
const Bytes dropped = cat({slice(original, 0, 4000), slice(original, 4040, original.size())});
const Bytes corrupted = corrupt(original, 6000, 6020);
const Bytes cut_short = slice(original, 0, 5000);

// The folder mode's line for a pair, rebuilt from what --json says for that
// pair alone, so that the two modes are held to the same counters.
std::string expected_pair_line(const std::string& shown, const fs::path& f1, const fs::path& f2) {
  const ProcessResult single = run_cli({"--json", f1.string(), f2.string()});
  if (single.out.empty()) {
    ADD_FAILURE() << "no JSON for " << shown << ": exit status " << single.exit_status
                  << ", standard error: " << single.err;
    return "";
  }
  const json doc = json::parse(single.out);
  const json& s = doc.at("summary");
  const std::int64_t not_compared = s["not_compared"]["file1"].get<std::int64_t>() +
                                    s["not_compared"]["file2"].get<std::int64_t>();
  if (single.exit_status == 0) return "same      " + shown;
  return "differ    " + shown + "  differences " + std::to_string(s["differences"].get<int>()) +
         ", dropped " + std::to_string(s["dropped"].get<int>()) + ", not compared " +
         std::to_string(not_compared);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

json read_json(const std::string& path) {
  std::ifstream in(path);
  return json::parse(in);
}

TEST(FolderMode, IdenticalTreesAgree) {
  TempDir dir;
  const Tree tree = {{"a.wav", recording(original)},
                     {"deep/er/b.WAV", recording(noise(500, 4, 3))},
                     {"notes.txt", Bytes{'x'}}};  // not a recording: not mentioned
  write_tree(dir.path() / "1", tree);
  write_tree(dir.path() / "2", tree);
  const ProcessResult r = run_cli({"-r", (dir.path() / "1").string(), (dir.path() / "2").string()});
  EXPECT_EQ(r.out,
            "same      a.wav\n"
            "same      deep/er/b.WAV\n"
            "total     pairs 2: same 2, differ 0, trouble 0; only in 1: 0, only in 2: 0, "
            "skipped 0, walk trouble 0; 0.00 hours of audio compared\n");
  EXPECT_EQ(r.err, "");  // no progress line when standard error is not a terminal
  EXPECT_EQ(r.exit_status, 0);
}

// Each way a copy can go wrong, beside files that only one side holds: the
// counters are those of a single pair's run, and the lines come sorted.
TEST(FolderMode, DifferingPairsAndOneSidedFiles) {
  TempDir dir;
  const fs::path a = dir.path() / "a";
  const fs::path b = dir.path() / "b";
  write_tree(a, {{"corrupted.wav", recording(original)},
                 {"cut.wav", recording(original)},
                 {"dropped.wav", recording(original)},
                 {"gone/lost.wav", recording(original)},
                 {"same.wav", recording(original)}});
  write_tree(b, {{"corrupted.wav", recording(corrupted)},
                 {"cut.wav", recording(cut_short)},
                 {"dropped.wav", recording(dropped)},
                 {"extra.wav", recording(original)},
                 {"same.wav", recording(original)}});
  const ProcessResult r = run_cli({"--recursive", a.string(), b.string()});
  const std::string expected =
      expected_pair_line("corrupted.wav", a / "corrupted.wav", b / "corrupted.wav") + "\n" +
      expected_pair_line("cut.wav", a / "cut.wav", b / "cut.wav") + "\n" +
      expected_pair_line("dropped.wav", a / "dropped.wav", b / "dropped.wav") + "\n" +
      "only in 2 extra.wav\n"
      "only in 1 gone/lost.wav\n"
      "same      same.wav\n"
      "total     pairs 4: same 1, differ 3, trouble 0; only in 1: 1, only in 2: 1, "
      "skipped 0, walk trouble 0; 0.00 hours of audio compared\n";
  EXPECT_EQ(r.out, expected);
  // The single runs themselves found each fault.
  EXPECT_NE(expected.find("corrupted.wav  differences "), std::string::npos);
  EXPECT_NE(expected.find("dropped 10, not compared 0"), std::string::npos);
  EXPECT_NE(expected.find("dropped 0, not compared 750"), std::string::npos);
  EXPECT_EQ(r.exit_status, 1);

  // --verbose: the differing pairs' logs, indented, and nothing for the rest.
  const ProcessResult v = run_cli({"-r", "--verbose", a.string(), b.string()});
  const std::vector<std::string> lines = lines_of(v.out);
  std::size_t logs = 0;
  std::string current;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (line.rfind("    ", 0) != 0) {
      current = line;
    } else if (line.find("比較終了") != std::string::npos) {
      ++logs;
      EXPECT_EQ(current.rfind("differ ", 0), 0u) << current;
    }
  }
  EXPECT_EQ(logs, 3u);
  EXPECT_NE(v.out.find("\n      ファイル２は 10 サンプルドロップしています\n"), std::string::npos);
}

// Root reads everything, so the unreadable parts are tried as nobody.
TEST(FolderMode, UnreadableFileAndFolderAreReportedAndTheWalkGoesOn) {
  if (host_is_windows()) GTEST_SKIP() << "needs file modes and another user";
  TempDir dir;
  ProcessOptions options;
  options.as_nobody = running_as_root();
  const fs::perms open_folder = fs::perms::owner_all | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec;
  fs::permissions(dir.path(), open_folder);
  const fs::path a = dir.path() / "a";
  const fs::path b = dir.path() / "b";
  const Tree tree = {{"closed/x.wav", recording(original)},
                     {"locked.wav", recording(original)},
                     {"z.wav", recording(original)}};
  write_tree(a, tree);
  write_tree(b, tree);
  fs::permissions(a / "locked.wav", fs::perms::none);
  fs::permissions(a / "closed", fs::perms::none);
  const ProcessResult r = run_cli({"-r", a.string(), b.string()}, options);
  const ProcessResult j = run_cli({"-r", "--json", a.string(), b.string()}, options);
  fs::permissions(a / "closed", open_folder);
  if (options.as_nobody && r.exit_status == 127) GTEST_SKIP() << "cannot run as nobody: " << r.err;
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 4u) << r.out;
  // The file below the folder tree 1 cannot read is not "only in 2".
  EXPECT_EQ(lines[0],
            "trouble   closed  in 1: cannot read folder: Permission denied; in 2: 1 file below "
            "it: x.wav");
  EXPECT_EQ(lines[1].rfind("trouble   locked.wav  ", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find("locked.wav"), lines[1].rfind("locked.wav"));  // the box names it
  EXPECT_EQ(lines[2], "same      z.wav");
  EXPECT_EQ(lines[3],
            "total     pairs 2: same 1, differ 0, trouble 1; only in 1: 0, only in 2: 0, "
            "skipped 0, walk trouble 1; 0.00 hours of audio compared");
  EXPECT_EQ(r.exit_status, 2);

  // The document says what tree 2 holds there, as the line does.
  const json doc = json::parse(j.out);
  EXPECT_EQ(schema_violations(read_json(RECURSIVE_SCHEMA_PATH), doc), std::vector<std::string>{});
  const json& closed = doc.at("entries").at(0);
  EXPECT_EQ(closed["path"], "closed");
  EXPECT_EQ(closed["kind"], "walk_trouble");
  EXPECT_EQ(closed["side"], 1);
  EXPECT_EQ(closed["why"], "cannot read folder: Permission denied");
  EXPECT_EQ(closed["other"], "a folder");
  EXPECT_EQ(closed["hides"], 1);
}

TEST(FolderMode, LinksAreFollowedOnlyInsideTheRootAndLoopsAreNotWalked) {
  if (host_is_windows()) GTEST_SKIP() << "needs symbolic links and FIFOs as Linux has them";
  TempDir dir;
  const fs::path a = dir.path() / "a";
  const fs::path b = dir.path() / "b";
  write_tree(a, {{"real/x.wav", recording(original)}});
  write_tree(b, {{"real/x.wav", recording(original)}, {"alias/x.wav", recording(original)}});
  write_tree(dir.path() / "outside", {{"y.wav", recording(original)}});
  fs::create_directory_symlink("real", a / "alias");      // inside: followed
  fs::create_directory_symlink("..", a / "real" / "up");  // a loop
  fs::create_directory_symlink("../outside", a / "out");  // outside: not followed
  fs::create_symlink(dir.path() / "outside" / "y.wav", a / "y.wav");
  fs::create_symlink("nowhere.wav", a / "broken.wav");
  // A neighbour whose name starts with the root's: still outside it.
  write_tree(dir.path() / "a2", {{"y.wav", recording(original)}});
  fs::create_symlink("../a2/y.wav", a / "z.wav");
  ASSERT_TRUE(make_fifo(a / "pipe.wav"));

  const ProcessResult r = run_cli({"-r", "-j", "2", a.string(), b.string()});
  const std::vector<std::string> expected = {
      "trouble   alias/up  in 1: symbolic link loop (a folder that holds it), not followed",
      "same      alias/x.wav",
      "trouble   broken.wav  in 1: broken symbolic link: No such file or directory",
      "skipped   out  in 1: symbolic link leading out of the folder, not followed",
      "skipped   pipe.wav  in 1: a FIFO, skipped",
      "trouble   real/up  in 1: symbolic link loop (a folder that holds it), not followed",
      "same      real/x.wav",
      "skipped   y.wav  in 1: symbolic link leading out of the folder, not followed",
      "skipped   z.wav  in 1: symbolic link leading out of the folder, not followed",
      "total     pairs 2: same 2, differ 0, trouble 0; only in 1: 0, only in 2: 0, "
      "skipped 4, walk trouble 3; 0.00 hours of audio compared",
  };
  EXPECT_EQ(lines_of(r.out), expected);
  EXPECT_EQ(r.exit_status, 2);
}

TEST(FolderMode, NamesAreShownEscapedNeverRaw) {
  if (host_is_windows())
    GTEST_SKIP() << "Windows names hold no control characters, nor bytes that are not UTF-8";
  TempDir dir;
  const fs::path a = dir.path() / "a";
  const fs::path b = dir.path() / "b";
  const Tree both = {{"with space.wav", recording(original)},
                     {"new\nline.wav", recording(original)},
                     {"bad\xff\xfe.wav", recording(original)},
                     {"\x1b[2Jclear.wav", recording(original)}};
  write_tree(a, both);
  write_tree(b, both);
  write_tree(a, {{"tab\t\\.wav", recording(original)}});
  const ProcessResult r = run_cli({"-r", a.string(), b.string()});
  EXPECT_EQ(r.out,
            "same      \\x1b[2Jclear.wav\n"
            "same      bad\\xff\\xfe.wav\n"
            "same      new\\nline.wav\n"
            "only in 1 tab\\t\\\\.wav\n"
            "same      with space.wav\n"
            "total     pairs 4: same 4, differ 0, trouble 0; only in 1: 1, only in 2: 0, "
            "skipped 0, walk trouble 0; 0.00 hours of audio compared\n");
  EXPECT_EQ(r.exit_status, 1);
}

// A tree of pairs that take different times: the output is the same for any
// number of threads, with logs and as JSON.
TEST(FolderMode, OutputDoesNotDependOnTheNumberOfJobs) {
  TempDir dir;
  Tree a_tree;
  Tree b_tree;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "set" + std::to_string(i % 3) + "/take" + std::to_string(i) + ".wav";
    const Bytes s =
        noise(static_cast<std::size_t>(200 + 300 * (i % 5)), 4, static_cast<std::uint32_t>(i + 1));
    a_tree[name] = recording(s);
    b_tree[name] = recording(i % 4 == 1 ? corrupt(s, 400, 420) : i % 4 == 2 ? slice(s, 0, 600) : s);
  }
  write_tree(dir.path() / "a", a_tree);
  write_tree(dir.path() / "b", b_tree);
  const std::string a = (dir.path() / "a").string();
  const std::string b = (dir.path() / "b").string();
  for (const std::vector<std::string>& mode :
       {std::vector<std::string>{"--verbose"}, std::vector<std::string>{"--json"}}) {
    std::vector<std::string> one = {"-r", "-j", "1", a, b};
    std::vector<std::string> four = {"-r", "-j4", a, b};
    one.insert(one.begin(), mode.begin(), mode.end());
    four.insert(four.begin(), mode.begin(), mode.end());
    const ProcessResult r1 = run_cli(one);
    const ProcessResult r4 = run_cli(four);
    EXPECT_EQ(r1.out, r4.out) << mode[0];
    EXPECT_EQ(r1.exit_status, 1);
    EXPECT_EQ(r4.exit_status, 1);
  }
}

// The document validates against its schema, each pair's report against the
// single pair's schema, and it tells what the lines tell.
TEST(FolderMode, JsonFollowsItsSchema) {
  if (host_is_windows()) GTEST_SKIP() << "needs a FIFO and a name that is not UTF-8";
  TempDir dir;
  const fs::path a = dir.path() / "a";
  const fs::path b = dir.path() / "b";
  write_tree(a, {{"dropped.wav", recording(original)},
                 {"same.wav", recording(original)},
                 {"junk.wav", Bytes{'n', 'o', 't'}},
                 {"only\xff.wav", recording(original)},
                 {"pipe.wav", recording(original)},
                 {"nest.wav", recording(original)}});
  write_tree(b, {{"dropped.wav", recording(dropped)},
                 {"same.wav", recording(original)},
                 {"junk.wav", Bytes{'n', 'o', 't'}},
                 {"nest.wav/inner.wav", recording(original)}});
  ASSERT_TRUE(make_fifo(b / "pipe.wav"));
  const ProcessResult r = run_cli({"-r", "--json", a.string(), b.string()});
  EXPECT_EQ(r.exit_status, 2);
  const json doc = json::parse(r.out);
  EXPECT_EQ(schema_violations(read_json(RECURSIVE_SCHEMA_PATH), doc), std::vector<std::string>{});
  const json report_schema = read_json(REPORT_SCHEMA_PATH);
  const json& entries = doc.at("entries");
  ASSERT_EQ(entries.size(), 6u) << doc.dump(2);
  std::vector<std::string> seen;
  for (const json& e : entries) {
    seen.push_back(e["path"].get<std::string>() + " " + e["kind"].get<std::string>() + " " +
                   e.value("verdict", ""));
    if (e["kind"] == "pair") {
      EXPECT_EQ(schema_violations(report_schema, e["report"]), std::vector<std::string>{});
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"dropped.wav pair differ", "junk.wav pair trouble",
                                            "nest.wav walk_trouble ", "only\\xff.wav only_in_1 ",
                                            "pipe.wav skipped ", "same.wav pair same"}));
  // A file against a folder: one entry, the folder's file counted on it alone.
  EXPECT_EQ(entries[2]["side"], 1);
  EXPECT_EQ(entries[2]["why"], "a file");
  EXPECT_EQ(entries[2]["other"], "a folder");
  EXPECT_EQ(entries[2]["hides"], 1);
  EXPECT_EQ(entries[4]["side"], 2);
  EXPECT_EQ(entries[4]["other"], "a file");
  EXPECT_FALSE(entries[4].contains("hides"));
  EXPECT_EQ(doc["totals"]["only_in_1"], 1);
  EXPECT_EQ(doc["totals"]["only_in_2"], 0);
  EXPECT_EQ(doc["totals"]["walk_trouble"], 1);
  EXPECT_EQ(entries[0]["report"]["summary"]["dropped"], 10);
  // What the samples say of each difference comes along in the pair's report.
  const json& first = entries[0]["report"]["differences"][0];
  EXPECT_TRUE(first["at_seconds"].is_object()) << first.dump();
  EXPECT_TRUE(first["only_in_one"].is_object()) << first.dump();
  EXPECT_TRUE(entries[1]["report"].contains("error"));
  EXPECT_EQ(doc["totals"]["pairs"], 3);
  EXPECT_EQ(doc["totals"]["skipped"], 1);
  EXPECT_EQ(doc["exit_status"], 2);
  EXPECT_EQ(doc["interrupted"], false);
}

TEST(FolderMode, HtmlHasEveryItemAndASectionForEachDifferingPair) {
  // A name with markup in it, escaped on the page; Windows names hold no <
  // or >, so there an ampersand is the markup.
  struct MarkedUp {
    std::string raw, name, escaped;
  };
  const MarkedUp marked_up = host_is_windows() ? MarkedUp{"x&y", "x&y.wav", "x&amp;y.wav"}
                                               : MarkedUp{"x<y>", "x<y>.wav", "x&lt;y&gt;.wav"};
  TempDir dir;
  const fs::path a = dir.path() / "a";
  const fs::path b = dir.path() / "b";
  write_tree(a, {{"c.wav", recording(original)},
                 {"d.wav", recording(original)},
                 {"s.wav", recording(original)},
                 {marked_up.name, recording(original)}});
  write_tree(b, {{"c.wav", recording(corrupted)},
                 {"d.wav", recording(dropped)},
                 {"s.wav", recording(original)}});
  const std::string page = (dir.path() / "report.html").string();
  const ProcessResult r = run_cli({"-r", "--html", page, a.string(), b.string()});
  EXPECT_EQ(r.exit_status, 1);
  std::ifstream in(page);
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto count = [&](const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = html.find(part); at != std::string::npos; at = html.find(part, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count("<tr><td class="), 4u);
  EXPECT_EQ(count("<section class=\"pair\""), 2u);  // c and d, not s
  EXPECT_EQ(count("<svg"), 2u);                     // one difference drawn in each
  EXPECT_NE(html.find("id=\"pair-0-difference-1\""), std::string::npos);
  EXPECT_NE(html.find("id=\"pair-1-difference-1\""), std::string::npos);
  // Each folder as given: on Windows, its backslashes as they were typed.
  EXPECT_NE(html.find("folder 1: " + a.string() + "<br>folder 2: " + b.string() + "</p>"),
            std::string::npos);
  EXPECT_NE(html.find(marked_up.escaped), std::string::npos);
  EXPECT_EQ(html.find(marked_up.raw), std::string::npos);
  EXPECT_EQ(html.rfind("</body></html>\n"), html.size() - 15);
  // The lines on standard output are there as without --html.
  EXPECT_NE(r.out.find("differ    c.wav  differences "), std::string::npos);
}

TEST(FolderMode, ExitStatusAndRefusedCommandLines) {
  TempDir dir;
  const fs::path a = dir.path() / "a";
  write_tree(a, {{"x.wav", recording(original)}});
  write_tree(dir.path() / "same", {{"x.wav", recording(original)}});
  write_tree(dir.path() / "differ", {{"x.wav", recording(dropped)}});
  write_tree(dir.path() / "more", {{"x.wav", recording(original)}, {"y.wav", recording(original)}});
  write_tree(dir.path() / "junk", {{"x.wav", Bytes{'j'}}});
  const std::string folder = a.string();
  const auto at = [&](const fs::path& name) { return (dir.path() / name).string(); };
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;  // the start of standard error
  } cases[] = {
      {{"-r", folder, at("same")}, 0, ""},
      {{"-r", folder, at("differ")}, 1, ""},
      {{"-r", folder, at("more")}, 1, ""},
      {{"-r", folder, at("junk")}, 2, ""},
      {{"-r", folder, at("missing")}, 2, ""},
      {{"-r", folder, at("same/x.wav")}, 2, ""},  // a file is not a folder
      {{"-j", "2", folder, at("same")}, 2, "wavtwin-cli: option '-j' needs '--recursive'"},
      {{"-r", "-j", "0", folder, folder}, 2, "wavtwin-cli: the number of jobs must be at least 1"},
      {{"-r", "--jobs=two", folder, folder}, 2, "wavtwin-cli: invalid number of jobs 'two'"},
  };
  ProcessOptions bounded;
  bounded.time_limit = std::chrono::seconds(20);
  for (const auto& c : cases) {
    const ProcessResult r = run_cli(c.args, bounded);
    EXPECT_FALSE(r.timed_out) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.exit_status, c.status) << ::testing::PrintToString(c.args) << r.out;
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << ::testing::PrintToString(c.args);
  }
  const ProcessResult missing = run_cli({"-r", folder, at("missing")});
  EXPECT_NE(missing.out.find("trouble   .  in 2: cannot read folder: No such file or directory\n"),
            std::string::npos)
      << missing.out;
}

// A FIFO in tree 2 where tree 1 has a file: never opened, so never waited on.
TEST(FolderMode, AFifoIsSkippedUnopened) {
  if (host_is_windows()) GTEST_SKIP() << "needs a FIFO";
  TempDir dir;
  write_tree(dir.path() / "a", {{"x.wav", recording(original)}});
  fs::create_directory(dir.path() / "fifo");
  ASSERT_TRUE(make_fifo(dir.path() / "fifo" / "x.wav"));
  ProcessOptions bounded;
  bounded.time_limit = std::chrono::seconds(20);
  const ProcessResult r =
      run_cli({"-r", (dir.path() / "a").string(), (dir.path() / "fifo").string()}, bounded);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out,
            "skipped   x.wav  in 1: a file; in 2: a FIFO, skipped\n"
            "total     pairs 0: same 0, differ 0, trouble 0; only in 1: 0, only in 2: 0, "
            "skipped 1, walk trouble 0; 0.00 hours of audio compared\n");
}

// Ctrl-C part-way: the pairs under way finish, their lines and the totals so
// far are printed, and the status is 2.
TEST(FolderMode, InterruptPrintsTheTotalsSoFar) {
  if (host_is_windows()) GTEST_SKIP() << "sends SIGINT, a signal only Linux has";
  TempDir dir;
  const fs::path a = dir.path() / "a";
  const fs::path b = dir.path() / "b";
  write_tree(a, {{"0.wav", recording(noise(250000, 4, 5))}});
  write_tree(b, {{"0.wav", recording(noise(250000, 4, 5))}});
  constexpr int pairs = 2000;  // hard links: a big tree that costs no space
  for (int i = 1; i < pairs; ++i) {
    fs::create_hard_link(a / "0.wav", a / (std::to_string(i) + ".wav"));
    fs::create_hard_link(b / "0.wav", b / (std::to_string(i) + ".wav"));
  }
  ProcessOptions interrupt;
  interrupt.signal_when = [](const ProcessResult& so_far) {
    return so_far.out.find('\n') != std::string::npos;
  };
  interrupt.signal = SIGINT;
  const ProcessResult r = run_cli({"-r", "-j", "2", a.string(), b.string()}, interrupt);
  ASSERT_LT(r.exit_status, 128) << "killed by signal " << r.exit_status - 128;
  EXPECT_EQ(r.exit_status, 2);
  const std::string& out = r.out;
  const std::vector<std::string> lines = lines_of(out);
  ASSERT_GE(lines.size(), 3u);
  const std::size_t done = lines.size() - 2;
  EXPECT_LT(done, static_cast<std::size_t>(pairs));
  for (std::size_t i = 0; i < done; ++i) EXPECT_EQ(lines[i].rfind("same      ", 0), 0u) << lines[i];
  EXPECT_EQ(lines[done], "interrupted after " + std::to_string(done) + " of 2000 items");
  // The hours depend on how many pairs were done.
  const std::string counts = "total     pairs " + std::to_string(done) + ": same " +
                             std::to_string(done) +
                             ", differ 0, trouble 0; only in 1: 0, only in 2: 0, skipped 0, "
                             "walk trouble 0; ";
  EXPECT_EQ(lines[done + 1].rfind(counts, 0), 0u) << lines[done + 1];
  EXPECT_TRUE(lines[done + 1].ends_with(" hours of audio compared")) << lines[done + 1];
}

// wavtwin-cli with its standard error on a terminal (a pseudo-terminal)
// and its standard output on a pipe.
ProcessResult run_on_terminal(const std::vector<std::string>& args) {
  ProcessOptions on_terminal;
  on_terminal.err_on_terminal = true;
  return run_cli(args, on_terminal);
}

// On a terminal, standard error carries the progress line, drawn over
// itself and erased at the end; standard output is what it is without one.
TEST(FolderMode, ProgressOnlyOnATerminalAndErasedAtTheEnd) {
  if (host_is_windows()) GTEST_SKIP() << "needs a pseudo-terminal";
  TempDir dir;
  Tree tree;
  for (int i = 0; i < 30; ++i) tree["p" + std::to_string(i) + ".wav"] = recording(original);
  write_tree(dir.path() / "a", tree);
  write_tree(dir.path() / "b", tree);
  const std::string a = (dir.path() / "a").string();
  const std::string b = (dir.path() / "b").string();
  const ProcessResult plain = run_cli({"-r", "-j1", a, b});
  const ProcessResult shown = run_on_terminal({"-r", "-j1", a, b});
  EXPECT_EQ(shown.exit_status, 0);
  EXPECT_EQ(shown.out, plain.out);
  EXPECT_NE(shown.err.find("\r30/30 pairs, "), std::string::npos) << shown.err;
  EXPECT_NE(shown.err.find("\r1/30 pairs, "), std::string::npos) << shown.err;
  const std::string erase = "\r\033[K";
  ASSERT_GE(shown.err.size(), erase.size());
  EXPECT_EQ(shown.err.substr(shown.err.size() - erase.size()), erase);
  EXPECT_EQ(shown.err.find('\n'), std::string::npos);  // it never scrolls the terminal

  const ProcessResult quiet = run_on_terminal({"-r", "--no-progress", a, b});
  EXPECT_EQ(quiet.out, plain.out);
  EXPECT_EQ(quiet.err, "");
}

}  // namespace
