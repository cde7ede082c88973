#include "platform/spool_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "tests/platform/win32/scratch_folder.h"

using namespace wavtwin;

namespace {

// TMP, which GetTempPathW reads first, as a test sets it, and as it was
// again after.
struct TemporaryFolder {
  std::wstring saved;
  bool had = false;
  explicit TemporaryFolder(const std::wstring& path) {
    wchar_t was[MAX_PATH + 1];
    const DWORD n = GetEnvironmentVariableW(L"TMP", was, MAX_PATH + 1);
    had = n > 0 && n <= MAX_PATH;
    if (had) saved.assign(was, n);
    SetEnvironmentVariableW(L"TMP", path.c_str());
  }
  ~TemporaryFolder() { SetEnvironmentVariableW(L"TMP", had ? saved.c_str() : nullptr); }
};

std::size_t entries(const std::wstring& folder) {
  std::size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++n;
  }
  return n;
}

// The spool is written and read back at any offset, shared with no other
// opener, and gone from the temporary folder once its last handle closes.
TEST(SpoolFile, IsReadAtItsOffsetsAndGoesWithItsLastHandle) {
  ScratchFolder scratch;
  const TemporaryFolder tmp(scratch.path(L""));
  {
    Result<PlatformFile> spool = create_spool_file();
    ASSERT_TRUE(spool) << spool.why();
    const std::string bytes(300000, 'x');
    ASSERT_TRUE(
        write_at(*spool, 0, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(write_at(*spool, 299998, reinterpret_cast<const unsigned char*>("yz!"), 3));
    const Result<FileStamp> stamp = file_stamp(*spool);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->size, 300001u);
    EXPECT_EQ(file_kind(*spool), FileKind::regular);
    unsigned char tail[8];
    EXPECT_EQ(read_at(*spool, 299997, tail, sizeof tail), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tail), 4), "xyz!");
    Result<PlatformFile> again = duplicate(*spool);
    ASSERT_TRUE(again);
    spool = Failure{};
    EXPECT_EQ(read_at(*again, 0, tail, 2), 2) << "the second handle keeps it";
    EXPECT_EQ(entries(scratch.path(L"")), 1u);
  }
  EXPECT_EQ(entries(scratch.path(L"")), 0u);

  const TemporaryFolder gone(scratch.path(L"gone\\"));
  EXPECT_FALSE(create_spool_file());
}

}  // namespace
