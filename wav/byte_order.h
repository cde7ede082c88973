// Fixed byte-order integer transfer between variables, stdio streams and
// memory buffers. Every function is stateless; the buffer forms do no bounds
// checking, so the caller guarantees that the bytes exist.
#pragma once

#include <cstdint>
#include <cstdio>

namespace wavtwin {

// Stream readers: 1 on success; 0 at end of file or on a read error, with the
// variable set to 0 (a partial value is never delivered).
int read_le16(std::FILE* stream, std::int16_t* value);
int read_le32(std::FILE* stream, std::int32_t* value);
int read_be16(std::FILE* stream, std::int16_t* value);
int read_be32(std::FILE* stream, std::int32_t* value);

// Stream writers: 1 on success; 0 at the first failed byte, the bytes before
// it staying written.
int write_le16(std::int16_t value, std::FILE* stream);
int write_le32(std::int32_t value, std::FILE* stream);
int write_be16(std::int16_t value, std::FILE* stream);
int write_be32(std::int32_t value, std::FILE* stream);

// Buffer readers. The 16-bit forms return 0..65535, never sign-extended.
std::int32_t get_le32(const unsigned char* bytes);
std::int32_t get_le16(const unsigned char* bytes);
std::int32_t get_be32(const unsigned char* bytes);
std::int32_t get_be16(const unsigned char* bytes);

// Buffer writers. The 16-bit forms store the low 16 bits as exactly two bytes.
void put_le32(std::int32_t value, unsigned char* bytes);
void put_le16(std::int32_t value, unsigned char* bytes);
void put_be32(std::int32_t value, unsigned char* bytes);
void put_be16(std::int32_t value, unsigned char* bytes);

// Packed BCD of 0..99 (42 gives 0x42); -1 for 100..255.
int to_bcd(std::uint8_t value);

// Writes the lowest `count` bits of `value` as '0'/'1' digits, highest first.
// A count of 0 or less writes nothing; at most 32.
void print_bits(std::int32_t value, int count, std::FILE* stream);

// Advances the stream by n bytes: seeks where the stream can tell its
// position, otherwise reads and discards. Returns 0 when the stream was
// advanced by n bytes, non-zero otherwise.
int skip_bytes(std::FILE* stream, long n);

}  // namespace wavtwin
