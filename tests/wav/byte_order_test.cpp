/*
 * Checks the byte-order helpers on stdio streams and on plain buffers, then the ones for BCD,
 * printing bits and skipping bytes. The stream tests run over ScratchStream, a temporary file that
 * lasts as long as its object, and compare both the return value and what was read or written.
 * Stream readers and writers return 1 for success and 0 for failure, while skip_bytes returns 0
 * for success.
 */
#include "wav/byte_order.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/fed_pipe.h"
#include "tests/support/host.h"

using namespace wavtwin;

namespace {

using Bytes = std::vector<unsigned char>;

// A stdio stream over a temporary file that holds fixed bytes, read back
// or written into.
class ScratchStream {
 public:
  explicit ScratchStream(const Bytes& bytes = {}) : file_(std::tmpfile()) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file_);
    // Puts a reader at the first byte; stdio also requires a repositioning between writing to a
    // stream and reading from it.
    std::rewind(file_);
  }
  ~ScratchStream() { std::fclose(file_); }
  std::FILE* get() const { return file_; }
  // Reads from the start whatever the position was, and leaves the stream at its end.
  Bytes written() const {
    std::fflush(file_);
    Bytes out;
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) out.push_back(static_cast<unsigned char>(c));
    return out;
  }
  // Asking consumes a byte when one is left.
  bool at_end() const { return std::fgetc(file_) == EOF; }

 private:
  std::FILE* file_;
};

TEST(StreamReaders, CombineBytesInTheirOrder) {
  std::int16_t v16 = 0;
  // The temporary stream lives until the whole statement ends, so its file is still open during
  // the read.
  EXPECT_EQ(read_le16(ScratchStream({0x34, 0x12}).get(), &v16), 1);
  EXPECT_EQ(v16, 0x1234);
  EXPECT_EQ(read_be16(ScratchStream({0x34, 0x12}).get(), &v16), 1);
  EXPECT_EQ(v16, 0x3412);
  // The stream readers give signed values, so all ones are -1 here, not 65535 as from the buffer
  // readers.
  EXPECT_EQ(read_le16(ScratchStream({0xFF, 0xFF}).get(), &v16), 1);
  EXPECT_EQ(v16, -1);

  std::int32_t v32 = 0;
  EXPECT_EQ(read_le32(ScratchStream({0x78, 0x56, 0x34, 0x12}).get(), &v32), 1);
  EXPECT_EQ(v32, 0x12345678);
  EXPECT_EQ(read_be32(ScratchStream({0x12, 0x34, 0x56, 0x78}).get(), &v32), 1);
  EXPECT_EQ(v32, 0x12345678);
  // The last byte is the highest in little-endian order, so 0x80 there sets just the sign bit.
  EXPECT_EQ(read_le32(ScratchStream({0x00, 0x00, 0x00, 0x80}).get(), &v32), 1);
  EXPECT_EQ(v32, INT32_MIN);
}

TEST(StreamReaders, ShortStreamGivesZeroAndConsumesWhatWasThere) {
  ScratchStream three({0x11, 0x22, 0x33});
  // Starting from 99 shows that the failing reader stores the zero itself.
  std::int32_t v32 = 99;
  EXPECT_EQ(read_le32(three.get(), &v32), 0);
  EXPECT_EQ(v32, 0);
  EXPECT_TRUE(three.at_end());

  std::int16_t v16 = 99;
  EXPECT_EQ(read_be16(ScratchStream({0x11}).get(), &v16), 0);
  EXPECT_EQ(v16, 0);
  v32 = 99;
  EXPECT_EQ(read_be32(ScratchStream(Bytes{}).get(), &v32), 0);
  EXPECT_EQ(v32, 0);
}

TEST(StreamWriters, WriteEveryByteInOrder) {
  struct Case {
    const char* name;
    int (*write)(ScratchStream&);
    Bytes expected;
  };
  // In 16 bits -2 is 0xFFFE; its two bytes differ, so a swapped order would show.
  const Case cases[] = {
      {"le16 -2", [](ScratchStream& s) { return write_le16(-2, s.get()); }, {0xFE, 0xFF}},
      {"be16 -2", [](ScratchStream& s) { return write_be16(-2, s.get()); }, {0xFF, 0xFE}},
      {"le32",
       [](ScratchStream& s) { return write_le32(0x12345678, s.get()); },
       {0x78, 0x56, 0x34, 0x12}},
      {"be32",
       [](ScratchStream& s) { return write_be32(0x12345678, s.get()); },
       {0x12, 0x34, 0x56, 0x78}},
  };
  for (const Case& c : cases) {
    ScratchStream out;
    EXPECT_EQ(c.write(out), 1) << c.name;
    EXPECT_EQ(out.written(), c.expected) << c.name;
  }
}

TEST(StreamWriters, FailedWriteGivesZero) {
  // The null device would accept writes; it is the read-only mode of the stream that makes them
  // fail.
  std::FILE* read_only = std::fopen(host_is_windows() ? "NUL" : "/dev/null", "r");
  ASSERT_NE(read_only, nullptr);
  EXPECT_EQ(write_le16(1, read_only), 0);
  EXPECT_EQ(write_le32(1, read_only), 0);
  EXPECT_EQ(write_be16(1, read_only), 0);
  EXPECT_EQ(write_be32(1, read_only), 0);
  std::fclose(read_only);
}

TEST(BufferReaders, SixteenBitsAreNotSignExtended) {
  const unsigned char ff[] = {0xFF, 0xFF};
  EXPECT_EQ(get_le16(ff), 65535);
  EXPECT_EQ(get_be16(ff), 65535);
  const unsigned char b[] = {0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(get_le32(b), 0x12345678);
  EXPECT_EQ(get_be32(b), 0x78563412);
  // The 16-bit readers look at only the first two of the four bytes.
  EXPECT_EQ(get_le16(b), 0x5678);
  EXPECT_EQ(get_be16(b), 0x7856);
}

TEST(BufferWriters, TouchExactlyTheirBytes) {
  // Writing starts at b + 1, so the 0xAA bytes on both sides reveal a write that strays. The cases
  // share the buffer, and each one covers all that the earlier ones wrote.
  unsigned char b[6] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  // Bits above the sixteenth are dropped: 0x51234 leaves 0x1234, stored as 34 12.
  put_le16(0x51234, b + 1);
  EXPECT_EQ(Bytes(b, b + 6), (Bytes{0xAA, 0x34, 0x12, 0xAA, 0xAA, 0xAA}));
  put_be16(0x1234, b + 1);
  EXPECT_EQ(Bytes(b, b + 6), (Bytes{0xAA, 0x12, 0x34, 0xAA, 0xAA, 0xAA}));
  put_le32(0x12345678, b + 1);
  EXPECT_EQ(Bytes(b, b + 6), (Bytes{0xAA, 0x78, 0x56, 0x34, 0x12, 0xAA}));
  put_be32(-2, b + 1);
  EXPECT_EQ(Bytes(b, b + 6), (Bytes{0xAA, 0xFF, 0xFF, 0xFF, 0xFE, 0xAA}));
}

TEST(ToBcd, PacksTwoDigitsAndRefusesLarger) {
  // The tens go into the high four bits: 42 gives 4 * 16 + 2 = 0x42. From 100 on, two digits are
  // not enough and the result is -1.
  const std::pair<int, int> cases[] = {{0, 0x00},  {9, 0x09}, {10, 0x10}, {42, 0x42},
                                       {99, 0x99}, {100, -1}, {255, -1}};
  for (const auto& [value, bcd] : cases) {
    EXPECT_EQ(to_bcd(static_cast<std::uint8_t>(value)), bcd) << value;
  }
}

TEST(PrintBits, WritesTheLowestBitsHighestFirst) {
  // 5 in four bits is 0101, and the lowest bit of 6 is 0. A count of zero or less prints nothing,
  // and 32 prints the whole value, sign bit first.
  const struct {
    std::int32_t value;
    int count;
    std::string expected;
  } cases[] = {{5, 4, "0101"},
               {5, 0, ""},
               {5, -3, ""},
               {-1, 32, std::string(32, '1')},
               {INT32_MIN, 32, "1" + std::string(31, '0')},
               {6, 1, "0"}};
  for (const auto& c : cases) {
    ScratchStream out;
    print_bits(c.value, c.count, out.get());
    const Bytes written = out.written();
    EXPECT_EQ(std::string(written.begin(), written.end()), c.expected) << c.value << "/" << c.count;
  }
}

TEST(SkipBytes, SeeksAFileAndConsumesAPipe) {
  ScratchStream file({1, 2, 3, 4, 5, 6});
  EXPECT_EQ(skip_bytes(file.get(), 4), 0);
  EXPECT_EQ(std::ftell(file.get()), 4);
  EXPECT_EQ(std::fgetc(file.get()), 5);

  // A pipe cannot seek, so here the skip has to read the bytes away; the next byte must be 5, as
  // with the file.
  FedPipe pipe({1, 2, 3, 4, 5, 6});
  std::FILE* pipe_in = pipe.take_stream();
  ASSERT_NE(pipe_in, nullptr);
  EXPECT_EQ(skip_bytes(pipe_in, 4), 0);
  EXPECT_EQ(std::fgetc(pipe_in), 5);
  // Only the 6 is left by now, so the skip meets the end of the input and must report it.
  EXPECT_NE(skip_bytes(pipe_in, 4), 0) << "one byte was left, not four";
  // take_stream gave the read end away, so the test closes it, and the destructor of `pipe` has
  // just the thread to join.
  std::fclose(pipe_in);
}

}  // namespace
