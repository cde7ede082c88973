// Work on several threads, results in order: item i is worked on by one of
// `jobs` threads, and deliver(i, result) is called on the calling thread for
// i = 0, 1, 2, ... as soon as item i and every item before it are done.
// Threads take no item more than `ahead` past the next one to deliver, so
// that results waiting for a slow item stay few.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "cli/recursive/pair_run.h"

namespace wavtwin {

template <typename Result>
struct InOrderWorkOf {
  std::size_t count = 0;
  unsigned jobs = 1;
  std::size_t ahead = 16;
  std::function<Result(std::size_t)> work;             // on a worker thread
  std::function<void(std::size_t, Result&&)> deliver;  // on the calling thread
  // Asked by the threads before each item: once true, they take no more.
  std::function<bool()> stop = [] { return false; };
  // Called on the calling thread at least every `tick_every` while waiting.
  std::function<void()> tick = [] {};
  std::chrono::milliseconds tick_every{200};
};

// Folder mode's: one pair's run per item.
using InOrderWork = InOrderWorkOf<PairRun>;

// Returns how many items were delivered: all of them unless stop() turned
// true, in which case every item that was started has been delivered.
template <typename Result>
std::size_t run_in_order(const InOrderWorkOf<Result>& w) {
  std::mutex mutex;
  std::condition_variable item_done;
  std::condition_variable delivered;
  std::size_t next_to_take = 0;
  std::size_t next_to_deliver = 0;
  std::map<std::size_t, Result> done;
  unsigned running = std::max(
      1u, std::min<unsigned>(w.jobs, static_cast<unsigned>(std::max<std::size_t>(w.count, 1))));

  const auto worker = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      // The stop flag is set from a signal handler, which cannot notify;
      // waiting in steps keeps a stopped worker from waiting for ever.
      while (next_to_take < w.count && next_to_take >= next_to_deliver + w.ahead && !w.stop()) {
        delivered.wait_for(lock, w.tick_every);
      }
      if (next_to_take >= w.count || w.stop()) break;
      const std::size_t i = next_to_take++;
      lock.unlock();
      Result result = w.work(i);
      lock.lock();
      done.emplace(i, std::move(result));
      item_done.notify_one();
    }
    --running;
    item_done.notify_one();
  };

  std::vector<std::thread> threads;
  const unsigned thread_count = running;
  for (unsigned k = 0; k < thread_count; ++k) threads.emplace_back(worker);

  {
    std::unique_lock lock(mutex);
    while (next_to_deliver < w.count) {
      const auto next = done.find(next_to_deliver);
      if (next != done.end()) {
        Result result = std::move(next->second);
        done.erase(next);
        const std::size_t i = next_to_deliver;
        lock.unlock();
        w.deliver(i, std::move(result));
        lock.lock();
        ++next_to_deliver;
        delivered.notify_all();
        continue;
      }
      // Every item taken is delivered before the end; none is left behind.
      if (running == 0 && next_to_deliver >= next_to_take) break;
      item_done.wait_for(lock, w.tick_every);
      lock.unlock();
      w.tick();
      lock.lock();
    }
  }
  for (std::thread& t : threads) t.join();
  return next_to_deliver;
}

}  // namespace wavtwin
