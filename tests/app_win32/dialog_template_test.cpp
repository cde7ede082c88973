/*
 * Tests the dialog template parser on the real form: one test loads it by name and compares its
 * contents, the others cut or alter a copy of its bytes and expect a refusal.
 */
#include "app_win32/dialog_template.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "app_win32/form_ids.h"

namespace {

// The form resource itself, linked into this test.
std::vector<unsigned char> form_bytes() {
  // Copies the resource, so a test can change the bytes without touching the module. A form that
  // is not found gives an empty vector, which the callers assert against first.
  const HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, L"TFORM1", RT_DIALOG);
  if (found == nullptr) return {};
  const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
  return {bytes, bytes + SizeofResource(module, found)};
}

TEST(DialogTemplate, ReadsTheFormsControlsInTabOrder) {
  const DialogTemplate form = load_dialog_template(GetModuleHandleW(nullptr), L"TFORM1");
  EXPECT_EQ(form.caption, L"Wavtwin");
  EXPECT_EQ(form.rect.right - form.rect.left, 450);
  EXPECT_EQ(form.rect.bottom - form.rect.top, 373);
  EXPECT_EQ(form.font.face, L"ＭＳ Ｐゴシック");
  EXPECT_EQ(form.font.points, 9);
  EXPECT_EQ(form.font.charset, SHIFTJIS_CHARSET);
  std::vector<int> ids;
  for (const TemplateItem& item : form.items) ids.push_back(item.id);
  EXPECT_EQ(ids, (std::vector<int>{IDC_LABEL1, IDC_LABEL2, IDC_FILE1, IDC_FILE2, IDC_LOG_VIEW,
                                   IDC_EXECUTE_BUTTON, IDC_CANCEL_BUTTON, IDC_FILE_1_REF,
                                   IDC_FILE_2_REF}));
  // Index 4 is IDC_LOG_VIEW, the fifth id in the list above.
  EXPECT_EQ(form.items[4].class_name, L"RICHEDIT50W");
  EXPECT_EQ(form.items[0].text, L"ファイル１");
}

TEST(DialogTemplate, RefusesEveryTemplateCutShort) {
  const std::vector<unsigned char> bytes = form_bytes();
  ASSERT_FALSE(bytes.empty());
  ASSERT_TRUE(parse_dialog_template(bytes));
  // Tries each shorter length, from nothing up to one byte less than the whole.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    // The last item's padding is not part of it.
    const auto cut = parse_dialog_template({bytes.data(), length});
    if (cut) {
      // Items are aligned to four bytes, so at most three can be padding: of 400 bytes, only cuts
      // to 397, 398 or 399 may still parse.
      EXPECT_GE(length, bytes.size() - 3) << length;
    }
  }
}

TEST(DialogTemplate, RefusesWhatIsNotAnExtendedTemplate) {
  std::vector<unsigned char> bytes = form_bytes();
  ASSERT_GE(bytes.size(), 4u);
  // Bytes 2 and 3 are the word 0xFFFF that marks an extended template; this turns it into 0xFF00.
  bytes[2] = 0;  // the signature
  EXPECT_FALSE(parse_dialog_template(bytes));
  EXPECT_THROW(load_dialog_template(GetModuleHandleW(nullptr), L"NO_SUCH_FORM"),
               std::runtime_error);
}

}  // namespace
