/*
 * Turns a WavFixture into the bytes of a RIFF file, and makes the sample data and temporary
 * folders that tests use with it. wav_bytes builds the body first, from the format chunk through
 * to the trailing chunks, because the RIFF header in front needs its size. Sizes and rates set in
 * the fixture are written as they stand, so a file can contradict its own content.
 */
#include "tests/support/wav_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

#include "wav/wav_writer.h"

using namespace wavtwin;

namespace {

// Writes the lowest `width` bytes, lowest first, and drops the rest: 0x1234 in two bytes becomes
// 34 12.
void append_le(Bytes& out, std::uint64_t value, int width) {
  for (int k = 0; k < width; ++k) out.push_back(static_cast<unsigned char>(value >> (8 * k)));
}

// A short id is filled up with spaces and a long one cut, so the field is always four bytes.
void append_id(Bytes& out, const std::string& id) {
  for (std::size_t k = 0; k < 4; ++k) out.push_back(k < id.size() ? id[k] : ' ');
}

void append_chunk(Bytes& out, const Chunk& chunk) {
  append_id(out, chunk.id);
  // A declared size changes this field alone; the body that follows keeps its real length. The pad
  // byte is not counted, as RIFF has it.
  append_le(out, chunk.declared_size >= 0 ? chunk.declared_size : chunk.body.size(), 4);
  out.insert(out.end(), chunk.body.begin(), chunk.body.end());
  if (chunk.pad_odd && chunk.body.size() % 2 == 1) out.push_back(0);
}

}  // namespace

Bytes wav_bytes(const WavFixture& wav) {
  // Bytes in a frame: 2 channels of 16 bits give 2 * 16 / 8 = 4, and at 44100 Hz that derives
  // 176400 bytes a second.
  const std::uint32_t frame = wav.channels * wav.bits_per_sample / 8;
  Bytes body;
  append_id(body, "WAVE");
  append_id(body, "fmt ");
  append_le(body, wav.fmt_size, 4);
  WavFormat format{wav.format_tag,
                   wav.channels,
                   wav.sample_rate,
                   wav.bits_per_sample,
                   static_cast<std::uint32_t>(wav.bytes_per_sec >= 0 ? wav.bytes_per_sec
                                                                     : wav.sample_rate * frame),
                   static_cast<std::uint16_t>(wav.block_align >= 0 ? wav.block_align : frame)};
  unsigned char fields[format_fields_bytes];
  put_format_fields(format, fields);
  body.insert(body.end(), fields, fields + format_fields_bytes);
  // The chunk agrees with its size field only when fmt_size is 18 plus the extension's length; a
  // fixture may choose otherwise.
  if (wav.fmt_size != 16) {
    append_le(body, wav.extension_size, 2);
    body.insert(body.end(), wav.extension.begin(), wav.extension.end());
  }
  for (const Chunk& chunk : wav.before_data) append_chunk(body, chunk);
  // pad_odd is false here, so chunks in after_data follow odd-sized samples directly.
  Chunk data{"data", wav.samples, false, wav.declared_data_size};
  append_chunk(body, data);
  for (const Chunk& chunk : wav.after_data) append_chunk(body, chunk);

  Bytes file;
  append_id(file, "RIFF");
  // Counts all that follows this field, the WAVE id included. With the default format and 400
  // sample bytes that is 4 + 24 + 8 + 400 = 436.
  append_le(file, body.size(), 4);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

TempDir::TempDir() {
  // A name that no other test holds: making a folder that exists fails, so
  // the first name made is this test's alone. Portable, unlike mkdtemp.
  std::random_device seed;
  // random_device gives 32 bits a draw, so two draws fill the 64-bit seed.
  std::mt19937_64 pick((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "wavtwin-test-%016llx",
                  static_cast<unsigned long long>(pick()));
    const std::filesystem::path candidate = std::filesystem::temp_directory_path() / name;
    // False means that the folder already exists, and another name is tried; other errors throw
    // from here.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  // With an error_code, remove_all reports a failed removal there instead of throwing out of a
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const Bytes& bytes) const {
  const std::filesystem::path file = path_ / name;
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file.string();
}

Bytes noise(std::size_t frames, std::size_t frame_bytes, std::uint32_t seed) {
  Bytes out(frames * frame_bytes);
  std::uint64_t state = 0x9E3779B97F4A7C15ull * (seed + 1);
  for (auto& byte : out) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The top byte is used because the low bits of such a generator repeat after short periods.
    byte = static_cast<unsigned char>(state >> 56);
  }
  if (!out.empty() && out[0] == 0) out[0] = 1;
  return out;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Takes [from, to), which must lie within `bytes` with from <= to.
Bytes slice(const Bytes& bytes, std::size_t from, std::size_t to) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

Bytes corrupt(Bytes bytes, std::size_t from, std::size_t to) {
  // XOR with a non-zero constant changes every value, 0x00 to 0x5A for one; doing the same range
  // twice restores it.
  for (std::size_t k = from; k < to; ++k) bytes[k] = static_cast<unsigned char>(bytes[k] ^ 0x5A);
  return bytes;
}
