/*
 * Exercises mapping, growing and releasing whole pages of memory. The tests hold a mapping by its
 * address and length, ask for sizes around page boundaries, and look at the bytes before and after
 * growth. A null address stands for refusal, and a refused growth leaves the old mapping with its
 * holder.
 */
#include "platform/pages.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace wavtwin;

namespace {

bool all_zero(const Pages& p) {
  for (std::uint64_t i = 0; i < p.length; ++i)
    if (p.bytes[i] != 0) return false;
  return true;
}

TEST(Pages, WholeZeroFilledWritablePages) {
  const std::uint64_t page = page_bytes();
  ASSERT_GT(page, 0u);
  ASSERT_EQ(page & (page - 1), 0u) << "a page is a power of two";
  // One byte and one page both need one page, page + 1 needs two, and 5 * page - 3 needs five.
  for (const std::uint64_t asked : {std::uint64_t{1}, page, page + 1, 5 * page - 3}) {
    const Pages p = map_pages(asked);
    ASSERT_NE(p.bytes, nullptr) << asked;
    EXPECT_GE(p.length, asked);
    EXPECT_EQ(p.length % page, 0u);
    EXPECT_LT(p.length - asked, page);
    EXPECT_TRUE(all_zero(p));
    p.bytes[0] = 1;
    p.bytes[p.length - 1] = 2;
    unmap_pages(p);
  }
}

TEST(Pages, GrowingKeepsTheBytesAndZeroFillsTheRest) {
  const std::uint64_t page = page_bytes();
  Pages p = map_pages(3 * page);
  ASSERT_NE(p.bytes, nullptr);
  for (std::uint64_t i = 0; i < p.length; ++i) p.bytes[i] = static_cast<unsigned char>(i * 7 + 1);
  const std::uint64_t old_length = p.length;
  // The result replaces p, since growth may move the bytes; the size asked for needs 41 pages.
  p = remap_pages(p, 40 * page + 5);
  ASSERT_NE(p.bytes, nullptr);
  EXPECT_GE(p.length, 40 * page + 5);
  for (std::uint64_t i = 0; i < old_length; ++i)
    ASSERT_EQ(p.bytes[i], static_cast<unsigned char>(i * 7 + 1)) << i;
  for (std::uint64_t i = old_length; i < p.length; ++i) ASSERT_EQ(p.bytes[i], 0) << i;
  // Asking for no more than it holds gives the same memory back.
  const Pages same = remap_pages(p, page);
  EXPECT_EQ(same.bytes, p.bytes);
  EXPECT_EQ(same.length, p.length);
  // One call releases both p and same, which name the same mapping.
  unmap_pages(p);
}

TEST(Pages, TooMuchIsRefusedAndTheOldMemoryStays) {
  EXPECT_EQ(map_pages(UINT64_MAX).bytes, nullptr);
  EXPECT_EQ(map_pages(std::uint64_t{1} << 60).bytes, nullptr);
  Pages p = map_pages(page_bytes());
  ASSERT_NE(p.bytes, nullptr);
  p.bytes[10] = 42;
  const Pages refused = remap_pages(p, std::uint64_t{1} << 60);
  EXPECT_EQ(refused.bytes, nullptr);
  EXPECT_EQ(p.bytes[10], 42);
  unmap_pages(p);
}

}  // namespace
