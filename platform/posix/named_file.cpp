/*
 * Compares device and inode after following symbolic links, so hard links and links to one file
 * count as the same.
 */
#include "platform/named_file.h"

#include <sys/stat.h>

namespace wavtwin {

bool same_file(const std::string& utf8_a, const std::string& utf8_b) {
  struct stat sa {};
  struct stat sb {};
  return stat(utf8_a.c_str(), &sa) == 0 && stat(utf8_b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::FILE* open_for_writing(const std::string& utf8_name) {
  return std::fopen(utf8_name.c_str(), "wb");
}

}  // namespace wavtwin
