#include "platform/arguments.h"

#include <windows.h>

#include "platform/win32/utf16.h"

namespace wavtwin {

std::vector<std::string> program_arguments(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int k = 1; wide != nullptr && k < count; ++k) args.push_back(utf8_from_utf16(wide[k]));
  if (wide != nullptr) LocalFree(wide);
  return args;
}

}  // namespace wavtwin
