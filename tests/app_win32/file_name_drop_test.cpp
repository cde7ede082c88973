/*
 * Builds file drops in memory and checks both ways in: WM_DROPFILES sent to a real edit box
 * prepared by accept_file_name_drops(), and first_dropped_path() called directly.
 */
#include "app_win32/file_name_drop.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A drop as Explorer hands it over: DROPFILES, then the wide names, each
// ended by a null, and one more null.
HDROP make_drop(const std::vector<std::wstring>& paths) {
  std::wstring names;
  for (const std::wstring& p : paths) names += p + L'\0';
  names += L'\0';
  const SIZE_T size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
  // GHND zeroes the block, so the DROPFILES fields not set below, the drop point among them, are
  // zero.
  HGLOBAL memory = GlobalAlloc(GHND, size);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  // pFiles is the offset from the start of the block to the names, which therefore must be copied
  // to exactly that place.
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(),
              names.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

std::wstring text_of(HWND box) {
  wchar_t text[1024] = {};
  GetWindowTextW(box, text, 1024);
  return text;
}

class DropOnABox : public testing::Test {
 protected:
  void SetUp() override {
    box_ = CreateWindowExW(WS_EX_ACCEPTFILES, L"Edit", L"before.wav", WS_POPUP, 0, 0, 300, 20,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(box_, nullptr);
    accept_file_name_drops(box_);
  }
  void TearDown() override { DestroyWindow(box_); }
  HWND box_ = nullptr;
};

TEST_F(DropOnABox, TheFirstFileFillsTheBox) {
  // The emoji takes two UTF-16 units, and a conversion through a legacy code page would change the
  // name.
  const std::wstring first = L"C:\\rec\\\u00E4\uD55C\U0001F600 take 1.wav";
  SendMessageW(box_, WM_DROPFILES, reinterpret_cast<WPARAM>(make_drop({first, L"C:\\b.wav"})), 0);
  EXPECT_EQ(text_of(box_), first);
}

TEST_F(DropOnABox, ADropWithoutFilesLeavesTheBox) {
  SendMessageW(box_, WM_DROPFILES, reinterpret_cast<WPARAM>(make_drop({})), 0);
  EXPECT_EQ(text_of(box_), L"before.wav");
}

TEST(FirstDroppedPath, IsTheWholePathOfTheFirstFile) {
  // The path comes to 3 + 600 + 4 = 607 characters, well over MAX_PATH (260), so a fixed buffer of
  // that size would cut it.
  const std::wstring longer(600, L'x');
  const HDROP drop = make_drop({L"C:\\" + longer + L".wav", L"D:\\other.wav"});
  EXPECT_EQ(first_dropped_path(drop), L"C:\\" + longer + L".wav");
  // No window receives this drop, so the test frees it itself.
  GlobalFree(drop);
}

}  // namespace
