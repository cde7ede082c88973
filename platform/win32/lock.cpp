/*
 * A lock and a condition variable kept as raw bytes in their own objects and passed to Windows'
 * slim lock calls, in exclusive mode only. A waiter must already hold the lock it passes: the
 * sleep releases it and takes it again before returning. Wake-ups can be spurious, so callers
 * recheck their condition.
 */
#include "platform/lock.h"

#include <windows.h>

#include <algorithm>

namespace wavtwin {

namespace {

SRWLOCK* srw_in(unsigned char* state) { return reinterpret_cast<SRWLOCK*>(state); }

CONDITION_VARIABLE* condition_in(unsigned char* state) {
  return reinterpret_cast<CONDITION_VARIABLE*>(state);
}

}  // namespace

// Both are one pointer that the system initialises in place and that needs
// no clean-up.
Lock::Lock() {
  static_assert(sizeof(SRWLOCK) <= sizeof(state_));
  InitializeSRWLock(srw_in(state_));
}
Lock::~Lock() = default;
void Lock::acquire() WAVTWIN_NO_THREAD_SAFETY_ANALYSIS { AcquireSRWLockExclusive(srw_in(state_)); }
void Lock::release() WAVTWIN_NO_THREAD_SAFETY_ANALYSIS { ReleaseSRWLockExclusive(srw_in(state_)); }

Wake::Wake() {
  static_assert(sizeof(CONDITION_VARIABLE) <= sizeof(state_));
  InitializeConditionVariable(condition_in(state_));
}
Wake::~Wake() = default;

void Wake::wait(Lock& lock) {
  SleepConditionVariableSRW(condition_in(state_), srw_in(lock.state_), INFINITE, 0);
}

bool Wake::wait_for(Lock& lock, std::chrono::milliseconds limit) {
  // INFINITE is the largest DWORD, so longer limits are cut to 4294967294 ms, which still ends.
  const auto ms =
      static_cast<DWORD>(std::min<std::chrono::milliseconds::rep>(limit.count(), INFINITE - 1));
  // False only when the time ran out.
  return SleepConditionVariableSRW(condition_in(state_), srw_in(lock.state_), ms, 0) != 0 ||
         GetLastError() != ERROR_TIMEOUT;
}

void Wake::wake_one() { WakeConditionVariable(condition_in(state_)); }
void Wake::wake_all() { WakeAllConditionVariable(condition_in(state_)); }

}  // namespace wavtwin
