#include "tests/support/descriptors.h"

#include <windows.h>

// Windows counts a process's open handles, files among them.
int open_descriptors() {
  DWORD count = 0;
  GetProcessHandleCount(GetCurrentProcess(), &count);
  return static_cast<int>(count);
}
