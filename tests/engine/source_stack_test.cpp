// The stack of stages a chunk is read through: the chunk is read through
// the last byte source put on, and the stages go last first, so that one
// that reads the stage under it on its way out (as a read-ahead does when
// it stops its thread) still finds it whole.

#include "engine/source_stack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace wavtwin;

namespace {

using Gone = std::vector<std::string>;

// A stage that is no byte source, as a decoder's open file is: what the
// source above it reads.
struct Samples {
  Samples(std::vector<unsigned char> held, Gone& gone_to) : bytes(std::move(held)), gone(gone_to) {}
  ~Samples() { gone.push_back("samples"); }
  Samples(const Samples&) = delete;
  Samples& operator=(const Samples&) = delete;
  std::vector<unsigned char> bytes;
  Gone& gone;
};

class SamplesBytes : public ByteSource {
 public:
  SamplesBytes(const Samples& samples, Gone& gone) : samples_(samples), gone_(gone) {}
  ~SamplesBytes() override {
    gone_.push_back("source" + std::string(samples_.bytes.empty() ? " over nothing" : ""));
  }
  Result<std::uint64_t> read(std::uint64_t offset, unsigned char* into,
                             std::uint64_t count) override {
    const std::uint64_t size = samples_.bytes.size();
    const std::uint64_t n = offset >= size ? 0 : std::min(count, size - offset);
    std::memcpy(into, samples_.bytes.data() + offset, n);
    return n;
  }

 private:
  const Samples& samples_;
  Gone& gone_;
};

// Reads through the stage under it, and reads it once more on its way out.
class Relay : public ByteSource {
 public:
  Relay(std::string name, ByteSource& below, Gone& gone)
      : name_(std::move(name)), below_(below), gone_(gone) {}
  ~Relay() override {
    unsigned char last = 0;
    const Result<std::uint64_t> n = below_.read(0, &last, 1);
    gone_.push_back(name_ + (n && *n == 1 ? "" : " found nothing below"));
  }
  Result<std::uint64_t> read(std::uint64_t offset, unsigned char* into,
                             std::uint64_t count) override {
    return below_.read(offset, into, count);
  }

 private:
  std::string name_;
  ByteSource& below_;
  Gone& gone_;
};

TEST(SourceStack, ReadsThroughItsLastSourceAndTakesItsStagesDownLastFirst) {
  Gone gone;
  {
    SourceStack stack;
    EXPECT_EQ(stack.top(), nullptr);
    const Samples& samples = stack.push<Samples>(std::vector<unsigned char>{1, 2, 3, 4}, gone);
    EXPECT_EQ(stack.top(), nullptr) << "a stage that is no source is never read through";
    ByteSource& source = stack.push<SamplesBytes>(samples, gone);
    Relay& ahead = stack.push<Relay>("read-ahead", source, gone);
    Relay& watch = stack.push<Relay>("watch", ahead, gone);
    // A stage put on after the chunk's last source leaves that source on top.
    stack.push<Samples>(std::vector<unsigned char>{9}, gone);
    ASSERT_EQ(stack.top(), &watch);

    unsigned char got[8] = {};
    const Result<std::uint64_t> n = stack.top()->read(1, got, sizeof got);
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, 3u);
    EXPECT_EQ(std::vector<unsigned char>(got, got + 3), (std::vector<unsigned char>{2, 3, 4}));
    EXPECT_TRUE(gone.empty());
  }
  EXPECT_EQ(gone, (Gone{"samples", "watch", "read-ahead", "source", "samples"}));
}

}  // namespace
