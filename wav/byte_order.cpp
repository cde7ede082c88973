/*
 * Moves 16- and 32-bit integers between variables, stdio streams and buffers in a byte order set
 * by the function called, not by the machine. The stream forms share two byte-by-byte loops,
 * gather and scatter, which ask a small function for the shift of each byte; the buffer forms
 * spell their shifts out. BCD, bit printing and stream skipping stand apart from these.
 */
#include "wav/byte_order.h"

#include <algorithm>
#include <array>

namespace wavtwin {

namespace {

// Reads `n` bytes with fgetc, placing byte k at `shift_of(k)`; false at the
// first byte that is not there.
template <typename ShiftOf>
bool gather(std::FILE* stream, int n, ShiftOf shift_of, std::uint32_t* out) {
  std::uint32_t value = 0;
  for (int k = 0; k < n; ++k) {
    // Kept as int, so that a byte of 0xFF stays distinct from EOF.
    const int c = std::fgetc(stream);
    // The output is left alone here; read_into is what sets the variable to 0.
    if (c == EOF) return false;
    // The bytes fall on separate bits, so adding joins them: 0x34 then 0x12 in little-endian order
    // gives 0x34 + 0x1200 = 0x1234.
    value += static_cast<std::uint32_t>(c) << shift_of(k);
  }
  *out = value;
  return true;
}

template <typename ShiftOf>
int scatter(std::uint32_t value, int n, ShiftOf shift_of, std::FILE* stream) {
  for (int k = 0; k < n; ++k) {
    if (std::fputc(static_cast<int>((value >> shift_of(k)) & 0xFFu), stream) == EOF) return 0;
  }
  return 1;
}

// Shift of the k-th byte in stream order. Little-endian serves both widths; big-endian counts down
// from the top byte, so be16 gives 8, 0 and be32 gives 24, 16, 8, 0.
constexpr auto le = [](int k) { return 8 * k; };
constexpr auto be16 = [](int k) { return 8 * (1 - k); };
constexpr auto be32 = [](int k) { return 8 * (3 - k); };

// The size of T sets the byte count, so the shift function must match it: be16 with a 32-bit
// target would reach negative shifts.
template <typename T, typename ShiftOf>
int read_into(std::FILE* stream, T* value, ShiftOf shift_of) {
  std::uint32_t gathered = 0;
  if (!gather(stream, sizeof(T), shift_of, &gathered)) {
    *value = 0;
    return 0;
  }
  *value = static_cast<T>(gathered);
  return 1;
}

}  // namespace

int read_le16(std::FILE* stream, std::int16_t* value) { return read_into(stream, value, le); }
int read_le32(std::FILE* stream, std::int32_t* value) { return read_into(stream, value, le); }
int read_be16(std::FILE* stream, std::int16_t* value) { return read_into(stream, value, be16); }
int read_be32(std::FILE* stream, std::int32_t* value) { return read_into(stream, value, be32); }

int write_le16(std::int16_t value, std::FILE* stream) {
  return scatter(static_cast<std::uint16_t>(value), 2, le, stream);
}
int write_le32(std::int32_t value, std::FILE* stream) {
  return scatter(static_cast<std::uint32_t>(value), 4, le, stream);
}
int write_be16(std::int16_t value, std::FILE* stream) {
  return scatter(static_cast<std::uint16_t>(value), 2, be16, stream);
}
int write_be32(std::int32_t value, std::FILE* stream) {
  return scatter(static_cast<std::uint32_t>(value), 4, be32, stream);
}

std::int32_t get_le32(const unsigned char* b) {
  // Widened before shifting, since a byte of 0x80 or more promoted to int and shifted by 24 would
  // run into the sign bit.
  return static_cast<std::int32_t>(std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 |
                                   std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24);
}
std::int32_t get_le16(const unsigned char* b) { return b[0] | b[1] << 8; }
std::int32_t get_be32(const unsigned char* b) {
  return static_cast<std::int32_t>(std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 |
                                   std::uint32_t{b[2]} << 8 | std::uint32_t{b[3]});
}
std::int32_t get_be16(const unsigned char* b) { return b[0] << 8 | b[1]; }

void put_le32(std::int32_t value, unsigned char* b) {
  const auto v = static_cast<std::uint32_t>(value);
  b[0] = static_cast<unsigned char>(v);
  b[1] = static_cast<unsigned char>(v >> 8);
  b[2] = static_cast<unsigned char>(v >> 16);
  b[3] = static_cast<unsigned char>(v >> 24);
}
// The upper half is dropped, so -2 and 65534 both store FE FF.
void put_le16(std::int32_t value, unsigned char* b) {
  const auto v = static_cast<std::uint32_t>(value);
  b[0] = static_cast<unsigned char>(v);
  b[1] = static_cast<unsigned char>(v >> 8);
}
void put_be32(std::int32_t value, unsigned char* b) {
  const auto v = static_cast<std::uint32_t>(value);
  b[0] = static_cast<unsigned char>(v >> 24);
  b[1] = static_cast<unsigned char>(v >> 16);
  b[2] = static_cast<unsigned char>(v >> 8);
  b[3] = static_cast<unsigned char>(v);
}
void put_be16(std::int32_t value, unsigned char* b) {
  const auto v = static_cast<std::uint32_t>(value);
  b[0] = static_cast<unsigned char>(v >> 8);
  b[1] = static_cast<unsigned char>(v);
}

int to_bcd(std::uint8_t value) {
  if (value > 99) return -1;
  // The tens go to the high four bits: 99 gives 9 * 16 + 9 = 153, which is 0x99.
  return value / 10 * 16 + value % 10;
}

void print_bits(std::int32_t value, int count, std::FILE* stream) {
  const auto bits = static_cast<std::uint32_t>(value);
  // Capped so that no shift exceeds 31. A value of 5 with a count of 4 prints 0101.
  for (int k = std::min(count, 32) - 1; k >= 0; --k) {
    std::fprintf(stream, "%1d", static_cast<int>((bits >> k) & 1u));
  }
}

int skip_bytes(std::FILE* stream, long n) {
  // A seek past the end of a file can succeed, so a file that is too short may show only at the
  // next read.
  if (std::ftell(stream) >= 0) return std::fseek(stream, n, SEEK_CUR);

  // A pipe or a device: consume the bytes in bounded pieces, so that no
  // scratch buffer of the full size is ever needed.
  std::array<unsigned char, 64 * 1024> scratch;
  long left = n;
  while (left > 0) {
    const auto want = static_cast<std::size_t>(std::min<long>(left, scratch.size()));
    const std::size_t got = std::fread(scratch.data(), 1, want, stream);
    left -= static_cast<long>(got);
    // A short read means the end or an error; going on could loop without progress.
    if (got < want) break;
  }
  // A negative n skips the loop and ends here as -1, since reading cannot go backwards.
  return left == 0 ? 0 : -1;
}

}  // namespace wavtwin
