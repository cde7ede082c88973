// Linked into a second build of a suite: every run of it reads its files in
// blocks of seven bytes, so that block edges fall inside frames and among the
// differences, the agreements, the search's reach and the end of the
// silence, and the windows move on at every few frames. The results must be
// the same as with the usual blocks.
#include <gtest/gtest.h>

#include "engine/held_bytes.h"

using namespace wavtwin;

namespace {

class TinyBlocks : public testing::Environment {
 public:
  void SetUp() override { set_read_block_bytes(7); }
  void TearDown() override { set_read_block_bytes(0); }
};

const testing::Environment* const tiny_blocks = testing::AddGlobalTestEnvironment(new TinyBlocks);

}  // namespace
