/*
 * Builds a standard mutex and condition variable inside the byte arrays of Lock and Wake, which
 * keeps both types out of the header. The constructors place them, the destructors end them by
 * hand, and the other methods reach them through mutex_in and condition_in.
 */
#include "platform/lock.h"

#include <condition_variable>
#include <mutex>
#include <new>

namespace wavtwin {

namespace {

std::mutex& mutex_in(unsigned char* state) {
  return *std::launder(reinterpret_cast<std::mutex*>(state));
}

std::condition_variable& condition_in(unsigned char* state) {
  return *std::launder(reinterpret_cast<std::condition_variable*>(state));
}

}  // namespace

Lock::Lock() {
  // Stops the build if the library's mutex outgrows the array.
  static_assert(sizeof(std::mutex) <= sizeof(state_));
  new (state_) std::mutex;
}
Lock::~Lock() { mutex_in(state_).~mutex(); }
void Lock::acquire() WAVTWIN_NO_THREAD_SAFETY_ANALYSIS { mutex_in(state_).lock(); }
void Lock::release() WAVTWIN_NO_THREAD_SAFETY_ANALYSIS { mutex_in(state_).unlock(); }

Wake::Wake() {
  static_assert(sizeof(std::condition_variable) <= sizeof(state_));
  new (state_) std::condition_variable;
}
Wake::~Wake() { condition_in(state_).~condition_variable(); }

// The lock is held on entry and on return, as the caller's annotation says;
// the unique_lock only lends it to the wait.
void Wake::wait(Lock& lock) {
  // adopt_lock takes over the mutex the caller already holds instead of locking it twice.
  std::unique_lock<std::mutex> held(mutex_in(lock.state_), std::adopt_lock);
  condition_in(state_).wait(held);
  // Otherwise held would unlock the mutex on return, and the caller would unlock it again.
  held.release();
}

bool Wake::wait_for(Lock& lock, std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> held(mutex_in(lock.state_), std::adopt_lock);
  const bool woken = condition_in(state_).wait_for(held, limit) == std::cv_status::no_timeout;
  held.release();
  return woken;
}

void Wake::wake_one() { condition_in(state_).notify_one(); }
void Wake::wake_all() { condition_in(state_).notify_all(); }

}  // namespace wavtwin
