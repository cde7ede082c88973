// Ordered work on threads: items numbered 0, 1, 2, ... that workers fill on
// threads of their own, in any order, and that one consumer (or two, each
// seeing every item) takes in order. The items live in a ring of slots
// (item n in slot n % capacity, whose data the owner keeps): a worker
// claims no item that would fill a slot some consumer has not yet
// released. A stop ends every wait at once, the workers' and the
// consumers'. The bodies of the workers are the owner's; this only hands
// out the numbers and wakes whoever waits for them.
//
// The one rule for a thread that cannot start: `start` stops the work,
// waits for the threads it did start and returns a Failure that says so;
// the owner ends its run with that message. A worker that throws stops the
// work with its message, which every consumer then sees.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "platform/lock.h"
#include "platform/result.h"
#include "platform/thread_safety.h"

namespace wavtwin {

struct WorkShape {
  static constexpr std::uint64_t unbounded = UINT64_MAX;

  std::size_t capacity = 1;  // slots in the ring
  unsigned consumers = 1;    // 1 or 2
  // How many items there are; `unbounded` where a worker finds the last
  // one (`end_at`). With `offered`, items exist only as the owner offers
  // them, up to this many at most.
  std::uint64_t items = unbounded;
  bool offered = false;
  // A worker that had to wait for room waits until this many slots are
  // free, so that it is woken once every few items and not at each.
  std::size_t room_batch = 1;
};

enum class Awaited { filled, none, stopped, timed_out };

class OrderedWork {
 public:
  explicit OrderedWork(const WorkShape& shape);
  // Stops the work and waits for every thread.
  ~OrderedWork();
  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;

  // `threads` more workers, each running `body(k)` (k from 0) until it
  // returns. Where one cannot start, the work is stopped, the threads are
  // waited for and the Failure says why.
  Status start(unsigned threads, const std::function<void(unsigned)>& body);

  // A worker's: the next item to fill, waited for until there is room in
  // the ring; none once the work is stopped or there is no item left.
  std::optional<std::uint64_t> claim() WAVTWIN_EXCLUDES(lock_);
  // A worker that keeps to items of its own (each decoder its own share of
  // a file): waits until item `n` has room in the ring; false once the
  // work is stopped or there is no item `n`.
  bool claim_own(std::uint64_t n) WAVTWIN_EXCLUDES(lock_);
  // A worker's: item `n` is filled; its slot is the consumers' now.
  void fill(std::uint64_t n) WAVTWIN_EXCLUDES(lock_);
  // There is no item `n` or after it (a worker found the end).
  void end_at(std::uint64_t n) WAVTWIN_EXCLUDES(lock_);
  // No item is claimed from now on; those claimed are filled and taken.
  void close() WAVTWIN_EXCLUDES(lock_);

  // The owner's, with `offered`: one item more to claim. False, and
  // nothing offered, when the ring is full.
  bool offer() WAVTWIN_EXCLUDES(lock_);

  // A consumer's: waits until item `n` is filled. `none` when there is no
  // such item (or it was never claimed before a close), `stopped` when the
  // work stopped first (a filled item is still given).
  Awaited await(std::uint64_t n, unsigned consumer = 0) WAVTWIN_EXCLUDES(lock_);
  // The same, waiting no longer than `limit`.
  Awaited await_for(std::uint64_t n, std::chrono::milliseconds limit, unsigned consumer = 0)
      WAVTWIN_EXCLUDES(lock_);
  // Whether item `n` is filled, without waiting.
  bool ready(std::uint64_t n) const WAVTWIN_EXCLUDES(lock_);
  // A consumer's: done with every item before `n`, whose slots may be
  // filled again.
  void release(std::uint64_t n, unsigned consumer = 0) WAVTWIN_EXCLUDES(lock_);

  // Ends every wait; what a worker had under way it may finish, but no
  // claim is granted.
  void stop() WAVTWIN_EXCLUDES(lock_);
  // The same, for a reason every consumer is told.
  void stop(Failure why) WAVTWIN_EXCLUDES(lock_);
  // Stops the work and waits for every thread.
  void join() WAVTWIN_EXCLUDES(lock_);

  // Why the work stopped: a worker's failure or a thread that could not
  // start; none after a plain stop.
  std::optional<Failure> failure() const WAVTWIN_EXCLUDES(lock_);
  // The items claimed so far.
  std::uint64_t claimed() const WAVTWIN_EXCLUDES(lock_);

 private:
  static constexpr std::uint64_t nothing = UINT64_MAX;

  bool is_filled(std::uint64_t n) const WAVTWIN_REQUIRES(lock_);
  std::uint64_t free_slots() const WAVTWIN_REQUIRES(lock_);
  Awaited wait_filled(std::uint64_t n, unsigned consumer,
                      std::optional<std::chrono::milliseconds> limit) WAVTWIN_EXCLUDES(lock_);
  void stop_with(std::optional<Failure> why) WAVTWIN_EXCLUDES(lock_);

  const std::size_t capacity_;
  const unsigned consumers_;
  const std::size_t room_batch_;
  const std::uint64_t offered_at_most_;

  mutable Lock lock_;
  Wake room_;       // workers wait on it
  Wake filled_[2];  // each consumer on its own
  std::uint64_t claimed_ WAVTWIN_GUARDED_BY(lock_) = 0;
  std::uint64_t limit_ WAVTWIN_GUARDED_BY(lock_);
  bool open_ WAVTWIN_GUARDED_BY(lock_);  // more items may be offered
  std::uint64_t released_[2] WAVTWIN_GUARDED_BY(lock_) = {0, 0};
  // Per slot: 1 + the number of the item filled there, 0 for none yet.
  std::vector<std::uint64_t> filled_in_ WAVTWIN_GUARDED_BY(lock_);
  std::uint64_t awaited_[2] WAVTWIN_GUARDED_BY(lock_) = {nothing, nothing};
  unsigned workers_waiting_ WAVTWIN_GUARDED_BY(lock_) = 0;
  bool stopped_ WAVTWIN_GUARDED_BY(lock_) = false;
  std::optional<Failure> failure_ WAVTWIN_GUARDED_BY(lock_);

  // The owner's thread only.
  std::vector<std::jthread> threads_;
};

// For the tests: after `starts` more threads have started, every start
// fails as it would on a system with no thread left to give (none: starts
// never fail on purpose again).
void fail_thread_starts_after(std::optional<unsigned> starts);

}  // namespace wavtwin
