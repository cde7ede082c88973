/*
 * Rearranges sample bytes 16 at a time where the processor has SSSE3, and otherwise reports 0
 * samples done. The processor is asked once, on the first call, and the answer is kept.
 */
#include "decode/byte_shuffle.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <tmmintrin.h>

namespace wavtwin {

namespace {

// The target attribute allows SSSE3 in this function alone, so it must be called only after the
// check in shuffled.
__attribute__((target("ssse3"))) std::uint64_t shuffled_ssse3(const ByteShuffle& s,
                                                              const unsigned char* in,
                                                              std::uint64_t samples,
                                                              std::uint64_t width,
                                                              unsigned char* out) {
  const __m128i order = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.order));
  std::uint64_t i = 0;
  // Ten samples of 3 bytes, 4 a step: loads end at bytes 16 and 28, the next would end at 40 of
  // 30, so 8 is returned.
  for (; i * width + 16 <= samples * width; i += s.samples, out += s.out_bytes) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * width));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(v, order));
  }
  return i;
}

}  // namespace

std::uint64_t shuffled(const ByteShuffle& s, const unsigned char* in, std::uint64_t samples,
                       std::uint64_t width, unsigned char* out) {
  static const bool has_ssse3 = __builtin_cpu_supports("ssse3");
  return has_ssse3 ? shuffled_ssse3(s, in, samples, width, out) : 0;
}

}  // namespace wavtwin

#else

namespace wavtwin {

std::uint64_t shuffled(const ByteShuffle&, const unsigned char*, std::uint64_t, std::uint64_t,
                       unsigned char*) {
  return 0;
}

}  // namespace wavtwin

#endif
