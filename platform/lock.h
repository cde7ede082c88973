// A lock and the wake-ups that go with it, for the threads of ordered work.
// On Linux they are the standard library's mutex and condition variable;
// on Windows the system's own slim reader/writer lock and condition
// variable, which stay within the process, where the standard ones of the
// cross compiler's thread library go through the system (and under wine,
// through its server) at every wait and every signal.
#pragma once

#include <chrono>
#include <cstddef>

#include "platform/thread_safety.h"

namespace wavtwin {

class WAVTWIN_CAPABILITY("lock") Lock {
 public:
  Lock();
  ~Lock();
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

  void acquire() WAVTWIN_ACQUIRE();
  void release() WAVTWIN_RELEASE();

 private:
  friend class Wake;
  alignas(std::max_align_t) unsigned char state_[64];
};

// Holds a lock for as long as it lives.
class WAVTWIN_SCOPED_CAPABILITY LockHeld {
 public:
  explicit LockHeld(Lock& lock) WAVTWIN_ACQUIRE(lock) : lock_(lock) { lock_.acquire(); }
  ~LockHeld() WAVTWIN_RELEASE() { lock_.release(); }
  LockHeld(const LockHeld&) = delete;
  LockHeld& operator=(const LockHeld&) = delete;

 private:
  Lock& lock_;
};

// What threads wait on, under a lock, for another to change what it
// guards. A wait may also end for no reason: waiters test again.
class Wake {
 public:
  Wake();
  ~Wake();
  Wake(const Wake&) = delete;
  Wake& operator=(const Wake&) = delete;

  void wait(Lock& lock) WAVTWIN_REQUIRES(lock);
  // False when `limit` went by first.
  bool wait_for(Lock& lock, std::chrono::milliseconds limit) WAVTWIN_REQUIRES(lock);
  void wake_one();
  void wake_all();

 private:
  alignas(std::max_align_t) unsigned char state_[64];
};

}  // namespace wavtwin
