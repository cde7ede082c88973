// The one primitive of ordered work: items taken in order whatever order
// the workers fill them in, no worker ahead of the ring, a stop that ends
// every wait, a worker's failure told to the consumer, and a thread that
// cannot start ending the work with a message instead of a hang.
#include "engine/ordered_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace wavtwin;

namespace {

using namespace std::chrono_literals;

// Whatever a test leaves behind, later tests start their threads.
class ThreadStarts : public testing::Test {
 protected:
  void TearDown() override { fail_thread_starts_after(std::nullopt); }
};

// A wait that must end: the test fails instead of hanging.
template <typename T>
T within_seconds(std::future<T>& f) {
  if (f.wait_for(10s) != std::future_status::ready) {
    ADD_FAILURE() << "still waiting after 10 s";
    std::abort();  // the waiting thread cannot be taken back
  }
  return f.get();
}

struct Shape {
  unsigned workers;
  std::size_t capacity;
  unsigned consumers;
};

class Ordered : public testing::TestWithParam<Shape> {};

// Workers that take very different times: each consumer sees every item
// once, in order, with what its worker put there, and no item is claimed
// while its slot holds one a consumer has not released.
TEST_P(Ordered, EachConsumerTakesEveryItemInOrderWithinTheRing) {
  const Shape shape = GetParam();
  constexpr std::uint64_t items = 400;
  std::vector<std::uint64_t> slots(shape.capacity, UINT64_MAX);
  std::mutex mutex;
  std::uint64_t released[2] = {0, 0};
  std::uint64_t worst_lead = 0;
  OrderedWork work({.capacity = shape.capacity, .consumers = shape.consumers, .items = items});
  ASSERT_TRUE(work.start(shape.workers, [&](unsigned) {
    while (const std::optional<std::uint64_t> n = work.claim()) {
      {
        const std::lock_guard lock(mutex);
        const std::uint64_t oldest =
            shape.consumers == 2 ? std::min(released[0], released[1]) : released[0];
        worst_lead = std::max(worst_lead, *n - oldest);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(*n % 5 == 0 ? 400 : 20));
      slots[*n % shape.capacity] = *n;
      work.fill(*n);
    }
  }));
  const auto consume = [&](unsigned consumer) {
    std::vector<std::uint64_t> seen;
    for (std::uint64_t n = 0;; ++n) {
      const Awaited got = work.await(n, consumer);
      if (got != Awaited::filled) {
        EXPECT_EQ(got, Awaited::none);
        break;
      }
      seen.push_back(slots[n % shape.capacity]);
      // The second consumer lags, so that the first alone cannot free a slot.
      if (consumer == 1) std::this_thread::sleep_for(30us);
      {
        const std::lock_guard lock(mutex);
        released[consumer] = n + 1;
      }
      work.release(n + 1, consumer);
    }
    return seen;
  };
  std::future<std::vector<std::uint64_t>> second;
  if (shape.consumers == 2) second = std::async(std::launch::async, consume, 1u);
  std::vector<std::vector<std::uint64_t>> seen{consume(0)};
  if (shape.consumers == 2) seen.push_back(within_seconds(second));
  for (const std::vector<std::uint64_t>& one : seen) {
    ASSERT_EQ(one.size(), items);
    for (std::uint64_t n = 0; n < items; ++n) ASSERT_EQ(one[n], n);
  }
  EXPECT_LT(worst_lead, shape.capacity);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Ordered,
                         testing::Values(Shape{1, 1, 1}, Shape{4, 3, 1}, Shape{3, 8, 1},
                                         Shape{4, 4, 2}, Shape{2, 6, 2}));

// Workers waiting for room and for offers, and consumers waiting for items
// that never come: one stop ends all of their waits.
TEST(OrderedWork, AStopEndsEveryWait) {
  for (const bool offered : {false, true}) {
    OrderedWork work({.capacity = 2, .consumers = 2, .offered = offered});
    if (offered) {
      ASSERT_TRUE(work.offer());
      ASSERT_TRUE(work.offer());
      EXPECT_FALSE(work.offer());  // the ring is full
    }
    std::atomic<unsigned> ended = 0;
    ASSERT_TRUE(work.start(3, [&](unsigned) {
      while (const std::optional<std::uint64_t> n = work.claim()) work.fill(*n);
      ++ended;
    }));
    // Items 0 and 1 fill the ring; item 2 is never filled. A consumer is
    // one thread at a time (its wait is one number): consumer 0 takes item
    // 1 here before it waits for item 2 on a thread of its own. Waiting for
    // both at once on two threads, one of them could sleep through its fill.
    EXPECT_EQ(work.await(1, 0), Awaited::filled);
    auto first = std::async(std::launch::async, [&] { return work.await(2, 0); });
    auto second = std::async(std::launch::async, [&] { return work.await(2, 1); });
    std::this_thread::sleep_for(20ms);
    work.stop();
    EXPECT_EQ(within_seconds(first), Awaited::stopped) << offered;
    EXPECT_EQ(within_seconds(second), Awaited::stopped) << offered;
    auto joined = std::async(std::launch::async, [&] { work.join(); });
    within_seconds(joined);
    EXPECT_EQ(ended.load(), 3u);
    EXPECT_EQ(work.await(0, 0), Awaited::filled);  // what was filled stays given
    EXPECT_FALSE(work.failure());
  }
}

// A close ends the claims but not the taking: every item claimed is filled
// and taken, and the one after is none. A worker's end works the same way.
TEST(OrderedWork, CloseAndEndLeaveWhatWasClaimed) {
  OrderedWork closing({.capacity = 4});
  std::promise<void> go;
  std::shared_future<void> going = go.get_future().share();
  ASSERT_TRUE(closing.start(2, [&](unsigned) {
    while (const std::optional<std::uint64_t> n = closing.claim()) {
      going.wait();
      closing.fill(*n);
    }
  }));
  while (closing.claimed() < 2) std::this_thread::sleep_for(1ms);
  closing.close();
  go.set_value();
  const std::uint64_t claimed = closing.claimed();
  EXPECT_GE(claimed, 2u);
  EXPECT_LE(claimed, 4u);
  for (std::uint64_t n = 0; n < claimed; ++n) EXPECT_EQ(closing.await(n), Awaited::filled) << n;
  EXPECT_EQ(closing.await(claimed), Awaited::none);

  OrderedWork ending({.capacity = 8});
  ASSERT_TRUE(ending.start(1, [&](unsigned) {
    while (const std::optional<std::uint64_t> n = ending.claim()) {
      ending.fill(*n);
      if (*n == 5) return ending.end_at(6);
    }
  }));
  EXPECT_EQ(ending.await(5), Awaited::filled);
  EXPECT_EQ(ending.await(6), Awaited::none);
  EXPECT_EQ(ending.await_for(7, 1ms), Awaited::none);
}

TEST(OrderedWork, AWaitWithALimitEndsThere) {
  OrderedWork work({.capacity = 2});
  EXPECT_EQ(work.await_for(0, 5ms), Awaited::timed_out);
}

// A worker that throws stops the work: the consumer waiting for its item
// is told why, the other workers' waits end, and the owner's join returns.
TEST(OrderedWork, AWorkersFailureReachesTheConsumer) {
  OrderedWork work({.capacity = 4, .items = 100});
  ASSERT_TRUE(work.start(3, [&](unsigned) {
    while (const std::optional<std::uint64_t> n = work.claim()) {
      if (*n == 7) throw std::runtime_error("decoder lost");
      work.fill(*n);
    }
  }));
  std::uint64_t n = 0;
  Awaited got = Awaited::filled;
  for (; got == Awaited::filled; ++n) {
    got = work.await(n);
    if (got == Awaited::filled) work.release(n + 1);
  }
  EXPECT_EQ(got, Awaited::stopped);
  EXPECT_LE(n - 1, 7u);  // a worker may have been stopped before it filled its item
  ASSERT_TRUE(work.failure());
  EXPECT_EQ(work.failure()->why, "decoder lost");
  auto joined = std::async(std::launch::async, [&] { work.join(); });
  within_seconds(joined);
}

// No thread, one of three, two of three: the start fails with a message
// that says so, the threads that did start are stopped and waited for,
// and the work's waits end.
TEST_F(ThreadStarts, AThreadThatCannotStartEndsTheWorkWithAMessage) {
  for (const unsigned started : {0u, 1u, 2u}) {
    fail_thread_starts_after(started);
    std::atomic<unsigned> ran = 0;
    OrderedWork work({.capacity = 2, .items = 10});
    const Status status = work.start(3, [&](unsigned) {
      ++ran;
      while (const std::optional<std::uint64_t> n = work.claim()) work.fill(*n);
    });
    auto joined = std::async(std::launch::async, [&] { work.join(); });
    within_seconds(joined);
    ASSERT_FALSE(status) << started;
    EXPECT_NE(status.why().find("a thread could not be started"), std::string::npos)
        << status.why();
    EXPECT_LE(ran.load(), started);
    EXPECT_EQ(work.await(5), Awaited::stopped);
    ASSERT_TRUE(work.failure());
    EXPECT_EQ(work.failure()->why, status.why());
  }
  fail_thread_starts_after(std::nullopt);
  OrderedWork again({.capacity = 1, .items = 1});
  EXPECT_TRUE(again.start(1, [&](unsigned) {
    while (const std::optional<std::uint64_t> n = again.claim()) again.fill(*n);
  }));
  EXPECT_EQ(again.await(0), Awaited::filled);
}

}  // namespace
