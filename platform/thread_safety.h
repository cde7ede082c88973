// Clang's thread-safety attributes, so that what each lock guards is
// checked by the compiler (-Wthread-safety, the clang preset); other
// compilers see nothing.
#pragma once

#if defined(__clang__)
#define WAVTWIN_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define WAVTWIN_THREAD_ATTRIBUTE(x)
#endif

#define WAVTWIN_CAPABILITY(name) WAVTWIN_THREAD_ATTRIBUTE(capability(name))
#define WAVTWIN_SCOPED_CAPABILITY WAVTWIN_THREAD_ATTRIBUTE(scoped_lockable)
#define WAVTWIN_GUARDED_BY(lock) WAVTWIN_THREAD_ATTRIBUTE(guarded_by(lock))
#define WAVTWIN_REQUIRES(...) WAVTWIN_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define WAVTWIN_EXCLUDES(...) WAVTWIN_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))
#define WAVTWIN_ACQUIRE(...) WAVTWIN_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define WAVTWIN_RELEASE(...) WAVTWIN_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
// For the few functions that are the lock itself, which the analysis
// cannot see into.
#define WAVTWIN_NO_THREAD_SAFETY_ANALYSIS WAVTWIN_THREAD_ATTRIBUTE(no_thread_safety_analysis)
