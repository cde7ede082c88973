// Work on several threads, results in order: item i is worked on by one of
// `jobs` threads, and deliver(i, result) is called on the calling thread for
// i = 0, 1, 2, ... as soon as item i and every item before it are done.
// Threads take no item more than `ahead` past the next one to deliver, so
// that results waiting for a slow item stay few.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "cli/recursive/pair_run.h"
#include "engine/ordered_work.h"
#include "platform/result.h"

namespace wavtwin {

template <typename Item>
struct InOrderWorkOf {
  std::size_t count = 0;
  unsigned jobs = 1;
  std::size_t ahead = 16;
  std::function<Item(std::size_t)> work;             // on a worker thread
  std::function<void(std::size_t, Item&&)> deliver;  // on the calling thread
  // Asked by the threads before each item, and by the calling thread while
  // it waits: once true, no item is taken.
  std::function<bool()> stop = [] { return false; };
  // Called on the calling thread at least every `tick_every` while waiting.
  std::function<void()> tick = [] {};
  std::chrono::milliseconds tick_every{200};
};

// Folder mode's: one pair's run per item.
using InOrderWork = InOrderWorkOf<PairRun>;

// Returns how many items were delivered: all of them unless stop() turned
// true, in which case every item that was started has been delivered. A
// Failure where a thread could not start or a work threw: what was under
// way is waited for and dropped.
template <typename Item>
Result<std::size_t> run_in_order(const InOrderWorkOf<Item>& w) {
  const std::size_t ahead = std::max<std::size_t>(w.ahead, 1);
  std::vector<std::optional<Item>> slots(ahead);
  OrderedWork work({.capacity = ahead, .items = w.count});
  const auto jobs =
      static_cast<unsigned>(std::clamp<std::size_t>(w.jobs, 1, std::max<std::size_t>(w.count, 1)));
  const Status started = work.start(jobs, [&](unsigned) {
    for (;;) {
      // The stop flag is set from a signal handler, which cannot wake
      // anyone; the calling thread asks it too while it waits.
      if (w.stop()) return work.close();
      const std::optional<std::size_t> i = work.claim();
      if (!i) return;
      slots[*i % ahead].emplace(w.work(*i));
      work.fill(*i);
    }
  });
  if (!started) return started.failure();

  std::size_t delivered = 0;
  while (delivered < w.count) {
    const Awaited next = work.await_for(delivered, w.tick_every);
    if (next == Awaited::none) break;  // every item taken has been delivered
    if (next == Awaited::stopped) return work.failure().value_or(Failure{});
    if (next == Awaited::timed_out) {
      if (w.stop()) work.close();
      w.tick();
      continue;
    }
    std::optional<Item>& slot = slots[delivered % ahead];
    Item item = std::move(*slot);
    slot.reset();
    w.deliver(delivered, std::move(item));
    work.release(++delivered);
    if (w.stop()) work.close();
  }
  work.join();
  return delivered;
}

}  // namespace wavtwin
