/*
 * Hands out item numbers to worker threads and passes the filled items to consumers in order, with
 * one lock over the shared counts. claim() moves claimed_ on, fill() marks the item's slot in
 * filled_in_, and release() moves released_, which makes room for later claims. Workers sleep on
 * room_ and each consumer on its own entry of filled_; whoever wakes tests its condition again.
 */
#include "engine/ordered_work.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <string>
#include <system_error>
#include <utility>

namespace wavtwin {

namespace {

// -1: no start fails on purpose.
std::atomic<long> starts_left{-1};

std::jthread start_thread(std::function<void()> run) {
  long left = starts_left.load();
  while (left >= 0) {
    if (left == 0) {
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    // A failed exchange reloads `left`, so two starts at once cannot use up the same count.
    if (starts_left.compare_exchange_weak(left, left - 1)) break;
  }
  return std::jthread(std::move(run));
}

}  // namespace

void fail_thread_starts_after(std::optional<unsigned> starts) {
  starts_left = starts ? static_cast<long>(*starts) : -1;
}

// A batch larger than the ring could never come free, so it is clamped to capacity_, which is
// initialized first.
OrderedWork::OrderedWork(const WorkShape& shape)
    : capacity_(std::max<std::size_t>(shape.capacity, 1)),
      consumers_(std::clamp(shape.consumers, 1u, 2u)),
      room_batch_(std::clamp<std::size_t>(shape.room_batch, 1, capacity_)),
      offered_at_most_(shape.items),
      limit_(shape.offered ? 0 : shape.items),
      open_(shape.offered),
      filled_in_(capacity_, 0) {}

OrderedWork::~OrderedWork() { join(); }

Status OrderedWork::start(unsigned threads, const std::function<void(unsigned)>& body) {
  for (unsigned k = 0; k < threads; ++k) {
    try {
      // An exception that left the thread's function would end the process, so it becomes the
      // reason for a stop.
      threads_.push_back(start_thread([this, body, k] {
        try {
          body(k);
        } catch (const std::exception& e) {
          stop(Failure{e.what()});
        } catch (...) {
          stop(Failure{"a worker thread failed"});
        }
      }));
    } catch (const std::system_error& e) {
      Failure why{std::string("a thread could not be started: ") + e.what()};
      stop(why);
      join();
      return why;
    }
  }
  return Done{};
}

// With 4 slots, item 5 is stored in slot 1 as 6, so items 1 and 9, which share the slot, do not
// pass for it.
bool OrderedWork::is_filled(std::uint64_t n) const { return filled_in_[n % capacity_] == n + 1; }

// The slowest consumer decides: with 4 slots, releases at 3 and 5 and 6 items claimed, 3 + 4 - 6
// leaves 1.
std::uint64_t OrderedWork::free_slots() const {
  const std::uint64_t oldest = *std::min_element(released_, released_ + consumers_);
  return oldest + capacity_ - claimed_;
}

std::optional<std::uint64_t> OrderedWork::claim() {
  const LockHeld held(lock_);
  bool waited_for_room = false;
  for (;;) {
    if (stopped_) return std::nullopt;
    if (claimed_ >= limit_) {
      if (!open_) return std::nullopt;
    } else {
      const std::uint64_t free = free_slots();
      // Near the end fewer items than a batch may be left; without the minimum a worker could wait
      // for room nobody needs.
      const std::uint64_t wanted =
          waited_for_room ? std::min<std::uint64_t>(room_batch_, limit_ - claimed_) : 1;
      if (free >= wanted) return claimed_++;
      waited_for_room = true;
    }
    ++workers_waiting_;
    room_.wait(lock_);
    --workers_waiting_;
  }
}

// Leaves claimed_ as it is. With 4 slots and the slowest release at 3, items up to 6 have room.
bool OrderedWork::claim_own(std::uint64_t n) {
  const LockHeld held(lock_);
  for (;;) {
    if (stopped_ || (n >= limit_ && !open_)) return false;
    if (n < limit_ && n < *std::min_element(released_, released_ + consumers_) + capacity_) {
      return true;
    }
    ++workers_waiting_;
    room_.wait(lock_);
    --workers_waiting_;
  }
}

void OrderedWork::fill(std::uint64_t n) {
  const LockHeld held(lock_);
  filled_in_[n % capacity_] = n + 1;
  for (unsigned c = 0; c < consumers_; ++c) {
    // Only a consumer waiting for this very item is woken; items filled ahead of it disturb
    // nobody.
    if (awaited_[c] == n) filled_[c].wake_one();
  }
}

void OrderedWork::end_at(std::uint64_t n) {
  {
    const LockHeld held(lock_);
    // Several workers may each report an end; the lowest one holds.
    limit_ = std::min(limit_, n);
    open_ = false;
  }
  room_.wake_all();
  for (Wake& wake : filled_) wake.wake_all();
}

void OrderedWork::close() {
  {
    const LockHeld held(lock_);
    limit_ = claimed_;
    open_ = false;
  }
  room_.wake_all();
  for (Wake& wake : filled_) wake.wake_all();
}

bool OrderedWork::offer() {
  const LockHeld held(lock_);
  if (!open_ || limit_ >= offered_at_most_) return false;
  const std::uint64_t oldest = *std::min_element(released_, released_ + consumers_);
  // Items offered but not yet claimed count too: with 4 slots and nothing released, the fifth
  // offer is refused.
  if (limit_ >= oldest + capacity_) return false;
  ++limit_;
  if (workers_waiting_ > 0) room_.wake_one();
  return true;
}

Awaited OrderedWork::await(std::uint64_t n, unsigned consumer) {
  return wait_filled(n, consumer, std::nullopt);
}

Awaited OrderedWork::await_for(std::uint64_t n, std::chrono::milliseconds limit,
                               unsigned consumer) {
  return wait_filled(n, consumer, limit);
}

Awaited OrderedWork::wait_filled(std::uint64_t n, unsigned consumer,
                                 std::optional<std::chrono::milliseconds> limit) {
  const LockHeld held(lock_);
  for (;;) {
    if (is_filled(n)) return Awaited::filled;
    if (stopped_) return Awaited::stopped;
    if (n >= limit_ && !open_) return Awaited::none;
    awaited_[consumer] = n;
    const bool woken =
        !limit ? (filled_[consumer].wait(lock_), true) : filled_[consumer].wait_for(lock_, *limit);
    awaited_[consumer] = nothing;
    // An item filled just as the time ran out is still given, by going round once more.
    if (!woken && !is_filled(n) && !stopped_) return Awaited::timed_out;
  }
}

bool OrderedWork::ready(std::uint64_t n) const {
  const LockHeld held(lock_);
  return is_filled(n);
}

void OrderedWork::release(std::uint64_t n, unsigned consumer) {
  const LockHeld held(lock_);
  // A release that lags behind an earlier one changes nothing, so slots are never taken back.
  if (n <= released_[consumer]) return;
  released_[consumer] = n;
  if (workers_waiting_ == 0 || claimed_ >= limit_) return;
  if (free_slots() >= std::min<std::uint64_t>(room_batch_, limit_ - claimed_)) room_.wake_all();
}

void OrderedWork::stop() { stop_with(std::nullopt); }

void OrderedWork::stop(Failure why) { stop_with(std::move(why)); }

void OrderedWork::stop_with(std::optional<Failure> why) {
  {
    const LockHeld held(lock_);
    // The first reason is kept, and a later plain stop does not erase it.
    if (why && !failure_) failure_ = std::move(why);
    stopped_ = true;
  }
  room_.wake_all();
  for (Wake& wake : filled_) wake.wake_all();
}

void OrderedWork::join() {
  // Workers asleep in a claim must be let go first, or the joins below would never end.
  stop();
  threads_.clear();  // each jthread joins as it goes
}

std::optional<Failure> OrderedWork::failure() const {
  const LockHeld held(lock_);
  return failure_;
}

std::uint64_t OrderedWork::claimed() const {
  const LockHeld held(lock_);
  return claimed_;
}

}  // namespace wavtwin
