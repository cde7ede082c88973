/*
 * Answers the tests' questions about the host with POSIX calls; the missing-file text is the C
 * library's own for ENOENT.
 */
#include "tests/support/host.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool host_is_windows() { return false; }

std::string missing_file_text() { return std::strerror(ENOENT); }

bool running_as_root() { return geteuid() == 0; }

bool make_fifo(const std::filesystem::path& path) { return mkfifo(path.c_str(), 0644) == 0; }
