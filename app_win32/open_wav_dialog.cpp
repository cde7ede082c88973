#include "app_win32/open_wav_dialog.h"

#include <commdlg.h>

#include <vector>

bool OpenWavDialog::execute(HWND owner) {
  // Room for long paths; the last choice starts the dialog in its folder
  // with its name filled in.
  std::vector<wchar_t> name(32768, L'\0');
  file_name_.copy(name.data(), name.size() - 1);
  static const wchar_t filter[] = L"WAV ファイル(*.WAV)\0*.WAV\0";

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrDefExt = L"wav";
  // The dialog itself refuses a folder or file that does not exist. It
  // leaves the current folder alone, so a relative name typed into a box
  // means the same before and after browsing.
  dialog.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
                 OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameW(&dialog)) return false;
  file_name_ = name.data();
  return true;
}
