// The byte sources over the operating system's files: a file read at its
// offsets, a pipe read on or spooled, and the watch that fails a read once
// another program has changed the file, by its size or by its write time
// alone.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "engine/file_bytes.h"
#include "engine/pipe_bytes.h"
#include "engine/pipe_spool.h"
#include "engine/watched_bytes.h"
#include "tests/support/fed_pipe.h"
#include "tests/support/wav_fixture.h"

using namespace wavtwin;

namespace {

namespace fs = std::filesystem;

Bytes read_some(ByteSource& source, std::uint64_t offset, std::uint64_t count) {
  Bytes into(count);
  const Result<std::uint64_t> n = source.read(offset, into.data(), count);
  if (!n) return {};
  into.resize(*n);
  return into;
}

TEST(FileBytes, ReadsAtOffsetsFromItsBaseAndFailsWhereTheSystemDoes) {
  TempDir dir;
  const Bytes bytes = noise(100, 4);
  const std::string name = dir.write("a.raw", bytes);
  Result<PlatformFile> file = open_for_reading(name);
  ASSERT_TRUE(file);
  FileBytes source(*file, 44);
  EXPECT_EQ(read_some(source, 10, 20), slice(bytes, 54, 74));
  EXPECT_EQ(read_some(source, 0, 4), slice(bytes, 44, 48));  // back again
  unsigned char into[8];
  const Result<std::uint64_t> end = source.read(1000, into, sizeof into);
  ASSERT_TRUE(end);
  EXPECT_EQ(*end, 0u);

  // A folder opens, but its reads fail: a failure, not the end.
  Result<PlatformFile> folder = open_for_reading(dir.path().string());
  ASSERT_TRUE(folder);
  FileBytes unreadable(*folder, 0);
  EXPECT_FALSE(unreadable.read(0, into, sizeof into));
}

TEST(PipeBytes, ReadsOnInOrderUpToItsLimit) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const Bytes bytes = noise(64, 4);
  ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(ends[1]);
  const PlatformFile file(ends[0]);
  PipeBytes source(file, 200);
  Bytes got = read_some(source, 0, 100);
  ASSERT_EQ(got.size(), 100u);
  unsigned char into[8];
  EXPECT_FALSE(source.read(0, into, sizeof into)) << "a pipe cannot go back";
  const Bytes rest = read_some(source, 100, 256);
  EXPECT_EQ(rest.size(), 100u) << "no more than the limit";
  got.insert(got.end(), rest.begin(), rest.end());
  EXPECT_EQ(got, slice(bytes, 0, 200));
  const Result<std::uint64_t> end = source.read(200, into, sizeof into);
  ASSERT_TRUE(end);
  EXPECT_EQ(*end, 0u);
}

// TMPDIR as a test sets it, and as it was again after.
struct TemporaryFolder {
  std::optional<std::string> saved;
  explicit TemporaryFolder(const std::string& path) {
    if (const char* was = std::getenv("TMPDIR")) saved = was;
    setenv("TMPDIR", path.c_str(), 1);
  }
  ~TemporaryFolder() {
    if (saved) {
      setenv("TMPDIR", saved->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
};

// A pipe of several spool blocks, more than a pipe holds at once, spooled
// whole or up to a limit that falls inside a block: the spool is a regular
// file of exactly those bytes, read at any offset, with no name in the
// temporary folder or anywhere else. A temporary folder that cannot take it
// is a failure with the system's words.
TEST(PipeSpool, HoldsThePipesBytesInAFileWithoutAName) {
  TempDir dir;
  const TemporaryFolder tmp(dir.path().string());
  const Bytes bytes = noise((3u << 20) / 4 + 123, 4, 7);
  for (const std::uint64_t limit : {std::uint64_t{UINT64_MAX}, std::uint64_t{1234567}}) {
    SCOPED_TRACE(limit);
    FedPipe fed(bytes);
    const PlatformFile pipe = fed.take_file();
    Result<PipeSpool> spool = spool_pipe(pipe, limit);
    ASSERT_TRUE(spool) << spool.why();
    const Bytes expected = slice(bytes, 0, std::min<std::uint64_t>(limit, bytes.size()));
    EXPECT_EQ(spool->size, expected.size());
    EXPECT_EQ(file_kind(spool->file), FileKind::regular);
    const Result<FileStamp> stamp = file_stamp(spool->file);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->size, expected.size());
    FileBytes source(spool->file, 0);
    EXPECT_EQ(read_some(source, 1200000, 1000), slice(expected, 1200000, 1201000));
    EXPECT_EQ(read_some(source, 0, expected.size()), expected);
    // What the limit left in the pipe, so that its writer ends.
    unsigned char rest[4096];
    while (read_on(pipe, rest, sizeof rest) > 0) {
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
    const std::string link =
        fs::read_symlink("/proc/self/fd/" + std::to_string(spool->file.handle())).string();
    EXPECT_TRUE(link.ends_with(" (deleted)")) << link;
  }

  const TemporaryFolder gone((dir.path() / "gone").string());
  FedPipe fed(bytes);
  const PlatformFile pipe = fed.take_file();
  const Result<PipeSpool> refused = spool_pipe(pipe, UINT64_MAX);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.why(), "No such file or directory");
}

// One byte of the file written over, its size kept; its write time before.
fs::file_time_type written_in_place(const std::string& name) {
  const auto before = fs::last_write_time(name);
  std::fstream out(name, std::ios::in | std::ios::out | std::ios::binary);
  out.seekp(500);
  out << "x";
  return before;
}

// What another program does to the file between two reads.
struct Change {
  const char* name;
  void (*apply)(const std::string& name);
  bool fails;
};

class Watched : public testing::TestWithParam<Change> {};

TEST_P(Watched, FailsTheReadAfterAChange) {
  const Change change = GetParam();
  TempDir dir;
  const std::string name = dir.write("a.raw", noise(1000, 4));
  Result<PlatformFile> file = open_for_reading(name);
  ASSERT_TRUE(file);
  const Result<FileStamp> counted = file_stamp(*file);
  ASSERT_TRUE(counted);
  FileBytes bytes(*file, 0);
  WatchedBytes watched(bytes, *file, *counted);
  ASSERT_EQ(read_some(watched, 0, 100).size(), 100u);
  change.apply(name);
  unsigned char into[100];
  EXPECT_EQ(static_cast<bool>(watched.read(100, into, sizeof into)), !change.fails);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, Watched,
    testing::Values(
        Change{"Nothing", [](const std::string&) {}, false},
        Change{"Grown",
               [](const std::string& name) {
                 std::ofstream(name, std::ios::app | std::ios::binary) << "more";
               },
               true},
        Change{"CutShort", [](const std::string& name) { fs::resize_file(name, 2000); }, true},
        Change{"WrittenInPlaceSizeKept",
               [](const std::string& name) {
                 const auto before = written_in_place(name);
                 // However coarse the clock of the file system, a later time.
                 fs::last_write_time(name, before + std::chrono::seconds(2));
               },
               true},
        // Only the nanoseconds of the write time tell this one.
        Change{"WrittenInPlaceOneMicrosecondLater",
               [](const std::string& name) {
                 const auto before = written_in_place(name);
                 const auto within_second = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                before.time_since_epoch()) %
                                            std::chrono::seconds(1);
                 const auto step = within_second < std::chrono::milliseconds(500)
                                       ? std::chrono::microseconds(1)
                                       : -std::chrono::microseconds(1);
                 fs::last_write_time(name, before + step);
               },
               true},
        Change{"RenamedAway", [](const std::string& name) { fs::rename(name, name + ".moved"); },
               false}),
    [](const testing::TestParamInfo<Change>& param) { return std::string(param.param.name); });

}  // namespace
