// The resynchronisation search against the plain search that it replaces.

#include <benchmark/benchmark.h>

#include "bench/bench_data.h"
#include "engine/reference/resync_reference.h"
#include "engine/resync_search.h"

using namespace wavtwin;

namespace {

// The search as a run makes it, its memory kept from one search to the next.
ResyncFinding find_resync_kept(const RunState& state) {
  static SearchMemory memory;
  return find_resync(state, memory);
}

template <ResyncFinding (*search)(const RunState&)>
void run_search(benchmark::State& bench, const StreamPair& pair) {
  const RunState state = pair.state();
  for (auto _ : bench) benchmark::DoNotOptimize(search(state));
}

// No agreement within the full reach: every candidate must be ruled out.
template <ResyncFinding (*search)(const RunState&)>
void BM_unresolvable(benchmark::State& bench) {
  run_search<search>(bench, never_agreeing(bench.range(0)));
}
BENCHMARK(BM_unresolvable<find_resync_kept>)->Arg(4)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_unresolvable<find_resync_reference>)
    ->Arg(4)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A corrupted stretch followed by a drop, 16-bit stereo: the case that the
// plain search pays for with a pass over the reach per corrupted frame.
template <ResyncFinding (*search)(const RunState&)>
void BM_corrupted_then_dropped(benchmark::State& bench) {
  run_search<search>(bench, corrupted_then_dropped(bench.range(0), bench.range(1), 4));
}
BENCHMARK(BM_corrupted_then_dropped<find_resync_kept>)
    ->ArgsProduct({{1, 8, 64, 1000}, {100}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_corrupted_then_dropped<find_resync_reference>)
    ->ArgsProduct({{1, 8, 64}, {100}})
    ->Unit(benchmark::kMicrosecond);

// A plain drop, found by the one-dimensional search.
template <ResyncFinding (*search)(const RunState&)>
void BM_dropped(benchmark::State& bench) {
  run_search<search>(bench, corrupted_then_dropped(0, bench.range(0), 4));
}
BENCHMARK(BM_dropped<find_resync_kept>)->Arg(100)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_dropped<find_resync_reference>)->Arg(100)->Arg(30000)->Unit(benchmark::kMicrosecond);

}  // namespace
