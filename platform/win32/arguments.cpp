#include "platform/arguments.h"

#include <windows.h>

#include "platform/win32/utf16.h"

// The C runtime's own split of the command line into wide arguments, by the
// rules every C program's argv follows. shell32's CommandLineToArgvW splits
// the same way, but loading shell32 (and the window system it brings) costs a
// console program's every start.
struct _startupinfo {
  int new_mode;
};
extern "C" int __wgetmainargs(int* count, wchar_t*** arguments, wchar_t*** environment,
                              int expand_wildcards, _startupinfo* startup);

namespace wavtwin {

std::vector<std::string> program_arguments(int, char**) {
  int count = 0;
  wchar_t** wide = nullptr;
  wchar_t** environment = nullptr;
  _startupinfo startup{0};  // the runtime's new-handler mode, left as it is
  std::vector<std::string> args;
  if (__wgetmainargs(&count, &wide, &environment, 0, &startup) < 0) return args;
  for (int k = 1; wide != nullptr && k < count; ++k) args.push_back(utf8_from_utf16(wide[k]));
  return args;
}

}  // namespace wavtwin
