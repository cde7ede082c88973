// One fuzz input carrying two files: a 2-byte little-endian length of the
// first file, the first file, then the second file to the end. A length
// past the end takes everything that is there, so every input splits.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct TwoInputs {
  const std::uint8_t* first;
  std::size_t first_size;
  const std::uint8_t* second;
  std::size_t second_size;
};

inline TwoInputs split_two(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return {data, 0, data, 0};
  const std::size_t declared = data[0] | std::size_t{data[1]} << 8;
  const std::size_t first_size = std::min(declared, size - 2);
  return {data + 2, first_size, data + 2 + first_size, size - 2 - first_size};
}

inline std::vector<std::uint8_t> join_two(const std::vector<std::uint8_t>& first,
                                          const std::vector<std::uint8_t>& second) {
  std::vector<std::uint8_t> out;
  out.push_back(static_cast<std::uint8_t>(first.size()));
  out.push_back(static_cast<std::uint8_t>(first.size() >> 8));
  out.insert(out.end(), first.begin(), first.end());
  out.insert(out.end(), second.begin(), second.end());
  return out;
}
