// The frame walk over two long equal stretches: blocks compared at memory
// speed against one frame at a time.

#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/bench_data.h"
#include "engine/frame_walk.h"
#include "engine/reference/frame_walk_reference.h"

using namespace wavtwin;

namespace {

constexpr std::int64_t frames = std::int64_t{64} << 20;  // 256 MB of 16-bit stereo

template <bool (*walk)(RunState&)>
void BM_walk_equal(benchmark::State& bench) {
  static const StreamPair pair = [] {
    StreamPair p{noise(frames, 4, 1), {}, 4};
    p.two = p.one;
    return p;
  }();
  for (auto _ : bench) {
    RunState s = pair.state();
    benchmark::DoNotOptimize(walk(s));
    benchmark::DoNotOptimize(s.compared);
  }
  bench.SetBytesProcessed(bench.iterations() * frames * 4);
}
BENCHMARK(BM_walk_equal<walk_to_difference>)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_walk_equal<walk_frame_by_frame>)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
