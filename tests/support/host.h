// What the machine running the tests is: Windows (under wine, as the cross
// build's tests are) or Linux. Tests that need what only Linux has (bash and
// its tools, /dev/full, a pseudo-terminal, signals, FIFOs, file modes and
// another user) skip themselves on Windows.
#pragma once

#include <filesystem>
#include <string>

bool host_is_windows();

// The system's text for a name that leads to no file, as the platform
// layer passes it on ("No such file or directory" on Linux).
std::string missing_file_text();

// Whether the tests run as root, whom no file mode keeps out.
bool running_as_root();

// A FIFO at `path`; false where there is none to make.
bool make_fifo(const std::filesystem::path& path);
