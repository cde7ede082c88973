// Files by their UTF-8 names, beyond reading: whether two names lead to the
// same file, and a file created (or emptied) for writing.
#pragma once

#include <cstdio>
#include <string>

namespace wavtwin {

// False when either name leads nowhere.
bool same_file(const std::string& utf8_a, const std::string& utf8_b);

// A stdio stream in binary mode; nullptr with errno set when it cannot be
// created.
std::FILE* open_for_writing(const std::string& utf8_name);

}  // namespace wavtwin
