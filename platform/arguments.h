// The program's arguments as UTF-8, without the program's name. On Windows
// they are taken from the UTF-16 command line, so that a name that the
// console's code page cannot spell arrives whole.
#pragma once

#include <string>
#include <vector>

namespace wavtwin {

std::vector<std::string> program_arguments(int argc, char** argv);

}  // namespace wavtwin
