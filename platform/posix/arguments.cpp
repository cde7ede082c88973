/*
 * Copies argv into strings byte for byte, without the program's name.
 */
#include "platform/arguments.h"

namespace wavtwin {

std::vector<std::string> program_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace wavtwin
