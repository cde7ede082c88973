// The pairs that the window is held to the Linux wavtwin-cli on: written by
// `window_test --make-pairs FOLDER`, each named in FOLDER/pairs.txt as
// "NAME<TAB>FILE1<TAB>FILE2" (UTF-8, names relative to FOLDER). The test
// script runs the Linux program on each and keeps NAME.out, NAME.err and
// NAME.status beside them; the window must show the same.
#pragma once

#include <string>
#include <vector>

struct WindowPairCase {
  std::string name;
  std::string file1;
  std::string file2;
};

// The pairs, as written into `folder`.
std::vector<WindowPairCase> window_pair_cases();
void write_window_pairs(const std::wstring& folder);
