// Builds WAV files for tests from a compact description: the format fields,
// any chunks around the data chunk, and the sample bytes. Every field can be
// set to a value that a real writer would never produce.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

struct Chunk {
  std::string id{};  // four characters
  Bytes body{};
  bool pad_odd = true;              // add the RIFF pad byte after an odd-sized body
  std::int64_t declared_size = -1;  // the size field, when it should lie
};

struct WavFixture {
  std::uint16_t format_tag = 1;
  std::uint16_t channels = 2;
  std::uint32_t sample_rate = 44100;
  std::uint16_t bits_per_sample = 16;
  std::int64_t bytes_per_sec = -1;  // derived when negative
  std::int64_t block_align = -1;    // derived when negative
  // The format chunk's size field: 16, 18, or larger with an extension.
  std::uint32_t fmt_size = 16;
  std::uint16_t extension_size = 0;  // written when fmt_size is not 16
  Bytes extension{};                 // the extension's bytes, after its size
  std::vector<Chunk> before_data{};  // chunks between the format and data chunks
  Bytes samples{};
  std::int64_t declared_data_size = -1;  // the data chunk's size field, when it should lie
  std::vector<Chunk> after_data{};
};

// 16-bit stereo at 44.1 kHz, the commonest format, holding these bytes.
inline WavFixture stereo16(Bytes samples) {
  return WavFixture{.channels = 2, .bits_per_sample = 16, .samples = std::move(samples)};
}

// The whole file image.
Bytes wav_bytes(const WavFixture& wav);

// A file in a fresh temporary folder that is removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string write(const std::string& name, const Bytes& bytes) const;
  std::string write(const std::string& name, const WavFixture& wav) const {
    return write(name, wav_bytes(wav));
  }

 private:
  std::filesystem::path path_;
};

// Sample data that never repeats a 16-frame window (a pseudo-random stream
// with a fixed seed), so that a search can only agree where the test means it
// to. `frames` frames of `frame_bytes` bytes, no zero byte at the start.
Bytes noise(std::size_t frames, std::size_t frame_bytes, std::uint32_t seed = 1);

// Byte sequences spliced together.
Bytes cat(std::initializer_list<Bytes> parts);
Bytes slice(const Bytes& bytes, std::size_t from, std::size_t to);
// `bytes` with every byte of [from, to) changed to another value.
Bytes corrupt(Bytes bytes, std::size_t from, std::size_t to);
