/*
 * Checks opening, reading, stamping and handle ownership against real files in a scratch folder
 * and against a pipe, with direct Win32 calls to prepare or disturb them. Paths are built in
 * UTF-16 and turned into UTF-8 on the way into open_for_reading. Its Result is tested before it is
 * dereferenced, and holds the reason when the open failed. Files are read at explicit offsets,
 * while the pipe is read onward until a read returns zero.
 */
#include "platform/file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/utf16.h"
#include "tests/platform/win32/scratch_folder.h"

using namespace wavtwin;

namespace {

// Each digit is its own offset, so the text that comes back shows where it was read.
const std::string ten = "0123456789";

std::string utf8(const std::wstring& path) { return utf8_from_utf16(path); }

// Makes a single read_at call, so a read that stops early shows as a shorter string. A failure
// gets its own text, to keep it apart from the empty string at the end of the file.
std::string read_all_at(const PlatformFile& f, std::uint64_t offset, std::uint64_t count) {
  std::string got(count, '\0');
  const std::int64_t n = read_at(f, offset, reinterpret_cast<unsigned char*>(got.data()), count);
  if (n < 0) return "<failed>";
  got.resize(static_cast<std::size_t>(n));
  return got;
}

TEST(PlatformFile, ReadsAtOffsetsWhateverTheOrder) {
  ScratchFolder scratch;
  const Result<PlatformFile> f = open_for_reading(utf8(scratch.write(L"a.wav", ten)));
  ASSERT_TRUE(f) << f.why();
  EXPECT_EQ(file_kind(*f), FileKind::regular);
  EXPECT_EQ(read_all_at(*f, 7, 2), "78");
  EXPECT_EQ(read_all_at(*f, 0, 3), "012");
  EXPECT_EQ(read_all_at(*f, 8, 100), "89") << "cut at the end";
  EXPECT_EQ(read_all_at(*f, 10, 4), "") << "at the end";
  // The low 32 bits of this offset are zero, so an offset cut to 32 bits would read "0123" here.
  EXPECT_EQ(read_all_at(*f, std::uint64_t{1} << 40, 4), "") << "far past the end";
}

TEST(PlatformFile, NamesOutsideShiftJisOpen) {
  ScratchFolder scratch;
  // The last two characters before the extension lie above U+FFFF: each is a surrogate pair in
  // UTF-16 and four bytes in UTF-8, so a conversion that takes one unit at a time would spoil the
  // name.
  const std::wstring name = L"\u00E4\uD55C\U0001F600 \U00020BB7.wav";
  scratch.write(name, ten);
  const Result<PlatformFile> f = open_for_reading(utf8(scratch.path(name)));
  ASSERT_TRUE(f) << f.why();
  EXPECT_EQ(read_all_at(*f, 0, 10), ten);
}

TEST(PlatformFile, MissingFilesAndFoldersAreRefusedWithTheSystemsReason) {
  ScratchFolder scratch;
  for (const std::wstring& name : {scratch.path(L"missing.wav"), scratch.path(L"no\\a.wav"),
                                   scratch.path(L""), std::wstring()}) {
    const Result<PlatformFile> f = open_for_reading(utf8(name));
    EXPECT_FALSE(f) << utf8(name);
    // A reason exists only on failure. An unexpected success is already recorded above, and the
    // loop goes on to the next name.
    if (!f) {
      EXPECT_FALSE(f.why().empty());
      EXPECT_EQ(f.why().find('\n'), std::string::npos) << f.why();
    }
  }
}

TEST(PlatformFile, StaysReadableWhenRenamedOrDeletedMeanwhile) {
  ScratchFolder scratch;
  const std::wstring path = scratch.write(L"a.wav", ten);
  const Result<PlatformFile> f = open_for_reading(utf8(path));
  ASSERT_TRUE(f) << f.why();
  const std::wstring moved = scratch.path(L"b.wav");
  // Windows allows the rename and the deletion under an open handle only if that handle was opened
  // with delete sharing, so these calls also test how open_for_reading shares the file.
  ASSERT_TRUE(MoveFileW(path.c_str(), moved.c_str())) << GetLastError();
  EXPECT_EQ(read_all_at(*f, 0, 4), "0123");
  ASSERT_TRUE(DeleteFileW(moved.c_str())) << GetLastError();
  EXPECT_EQ(read_all_at(*f, 4, 6), "456789");
}

TEST(PlatformFile, StampIsTheSizeAndTheLastWriteTime) {
  ScratchFolder scratch;
  const std::wstring path = scratch.write(L"a.wav", ten);
  // 2020-01-01 00:00:00.5 UTC, in 100 ns steps since 1601.
  const std::uint64_t steps = 132223104000000000ull + 5000000ull;
  {
    HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // FILETIME takes the low 32 bits first, then the high ones.
    FILETIME t{static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &t));
    CloseHandle(h);
  }
  const Result<PlatformFile> f = open_for_reading(utf8(path));
  ASSERT_TRUE(f) << f.why();
  const Result<FileStamp> before = file_stamp(*f);
  ASSERT_TRUE(before) << before.why();
  EXPECT_EQ(before->size, 10u);
  // 13,222,310,400 seconds since 1601 less the 11,644,473,600 between 1601 and 1970. The remaining
  // 5,000,000 steps of 100 ns are the half second.
  EXPECT_EQ(before->write_seconds, 1577836800);
  EXPECT_EQ(before->write_nanoseconds, 500000000);

  // Another program writes to the file while it is open here.
  append_to(path, "ab");
  const Result<FileStamp> after = file_stamp(*f);
  ASSERT_TRUE(after) << after.why();
  EXPECT_EQ(after->size, 12u);
  EXPECT_NE(*after, *before);
  // Crosses the old end: one byte from before the append and two from after it, through the handle
  // opened earlier.
  EXPECT_EQ(read_all_at(*f, 9, 3), "9ab");
}

TEST(PlatformFile, PipeIsAStreamReadOnToItsEnd) {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  const PlatformFile f(reinterpret_cast<std::intptr_t>(read_end));
  EXPECT_EQ(file_kind(f), FileKind::stream);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(write_end, "abcdef", 6, &written, nullptr));
  // Must come before the loop: while a write end is open, a read on the drained pipe waits for
  // more instead of reporting the end.
  CloseHandle(write_end);
  std::string got;
  unsigned char block[4];
  // Six bytes through a block of four need more than one read. A failure would also leave the
  // loop, which is why the zero is checked again below.
  for (std::int64_t n; (n = read_on(f, block, sizeof block)) > 0;)
    got.append(reinterpret_cast<const char*>(block), static_cast<std::size_t>(n));
  EXPECT_EQ(got, "abcdef");
  EXPECT_EQ(read_on(f, block, sizeof block), 0) << "the end stays the end";
}

TEST(PlatformFile, OwnerClosesItsHandleOnceAndMovesIt) {
  ScratchFolder scratch;
  const std::string name = utf8(scratch.write(L"a.wav", ten));
  Result<PlatformFile> opened = open_for_reading(name);
  ASSERT_TRUE(opened);
  // The bare value is kept so that Windows can be asked about the handle after its owner has let
  // go: GetHandleInformation fails once it is closed.
  const std::intptr_t handle = opened->handle();
  PlatformFile owner = std::move(*opened);
  EXPECT_FALSE(opened->is_open());
  EXPECT_EQ(owner.handle(), handle);
  DWORD flags = 0;
  EXPECT_TRUE(GetHandleInformation(reinterpret_cast<HANDLE>(handle), &flags));

  // Opened while the first handle is still open, so the two values differ. Nothing is opened
  // between a close and its check, as Windows may give a freed value out again.
  Result<PlatformFile> other = open_for_reading(name);
  ASSERT_TRUE(other);
  owner = std::move(*other);  // the first handle is closed here
  EXPECT_FALSE(GetHandleInformation(reinterpret_cast<HANDLE>(handle), &flags));
  const std::intptr_t second = owner.handle();
  { const PlatformFile gone = std::move(owner); }
  EXPECT_FALSE(GetHandleInformation(reinterpret_cast<HANDLE>(second), &flags));
}

TEST(PlatformFile, LastErrorTextIsTheSystemsOneLine) {
  SetLastError(ERROR_FILE_NOT_FOUND);
  const std::string text = last_error_text();
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
  // A second code must give another text, which a fixed message would not. Each code is set right
  // before the call, since other system calls may overwrite it.
  SetLastError(ERROR_ACCESS_DENIED);
  EXPECT_NE(last_error_text(), text);
}

}  // namespace
