// The byte sources over the operating system's files: a file read at its
// offsets, a pipe read on, and the watch that fails a read once another
// program has changed the file, by its size or by its write time alone.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/file_bytes.h"
#include "engine/pipe_bytes.h"
#include "engine/watched_bytes.h"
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
