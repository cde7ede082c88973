// Work on several threads, results in order: item i is worked on by one of
// `jobs` threads, and deliver(i, result) is called on the calling thread for
// i = 0, 1, 2, ... as soon as item i and every item before it are done.
// Threads take no item more than `ahead` past the next one to deliver, so
// that results waiting for a slow item stay few.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

#include "cli/recursive/pair_run.h"

namespace wavtwin {

struct InOrderWork {
  std::size_t count = 0;
  unsigned jobs = 1;
  std::size_t ahead = 16;
  std::function<PairRun(std::size_t)> work;             // on a worker thread
  std::function<void(std::size_t, PairRun&&)> deliver;  // on the calling thread
  // Asked by the threads before each item: once true, they take no more.
  std::function<bool()> stop = [] { return false; };
  // Called on the calling thread at least every `tick_every` while waiting.
  std::function<void()> tick = [] {};
  std::chrono::milliseconds tick_every{200};
};

// Returns how many items were delivered: all of them unless stop() turned
// true, in which case every item that was started has been delivered.
std::size_t run_in_order(const InOrderWork& w);

}  // namespace wavtwin
