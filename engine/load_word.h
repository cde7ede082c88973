// Eight bytes at any address as one integer, for comparing a word at a time.
#pragma once

#include <cstdint>
#include <cstring>

namespace wavtwin {

inline std::uint64_t load_word(const unsigned char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

}  // namespace wavtwin
