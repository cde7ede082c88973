// Small trees of recordings for the folder mode's tests, made for each test.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/support/wav_fixture.h"

// A tree as path -> file bytes, written under a root.
using Tree = std::map<std::string, Bytes>;

inline void write_tree(const std::filesystem::path& root, const Tree& tree) {
  std::filesystem::create_directories(root);
  for (const auto& [path, bytes] : tree) {
    // The path is UTF-8, as the program names it on every platform.
    const std::filesystem::path file = root / std::u8string(path.begin(), path.end());
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
}

inline Bytes recording(const Bytes& samples) { return wav_bytes(stereo16(samples)); }
