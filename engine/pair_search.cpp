#include "engine/pair_search.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/span_index.h"

namespace wavtwin {

namespace {

using span_index::Key;
using span_index::KeyFilter;
using span_index::mix;
using span_index::SpanIndex;
using span_index::WordTable;

// Up to this many spans left that could still win, the rest of a sweep
// reads one word in every few offsets rather than a key at each.
constexpr std::int64_t sweep_spans = 256;

// The first and the last eight bytes of the span at offset k (a span is
// at least 16 bytes long): unequal keys prove unequal spans.
struct QuickKey {
  const unsigned char* pos;
  std::int64_t frame_bytes;
  std::size_t last_word;
  Key operator()(std::int64_t k) const {
    const unsigned char* w = pos + k * frame_bytes;
    const std::uint64_t tail = load_word(w + last_word);
    return load_word(w) ^ ((tail << 29) | (tail >> 35));
  }
};

// A hash of every byte of the span at offset k, worked out beforehand.
struct FullKey {
  const Key* keys;
  Key operator()(std::int64_t k) const { return keys[k]; }
};

// The pair found so far. A pair with a smaller i always wins; for one i the
// first found wins, since candidates are met with j ascending and file 1's
// drop before file 2's.
struct Best {
  std::int64_t i = std::numeric_limits<std::int64_t>::max();
  std::int64_t j = 0;
  bool file1_dropped = false;
  bool found() const { return i != std::numeric_limits<std::int64_t>::max(); }
  bool beaten_by(std::int64_t other_i, std::int64_t other_j, bool other_file1_dropped) const {
    if (other_i != i) return other_i < i;
    if (other_j != j) return other_j < j;
    return other_file1_dropped && !file1_dropped;
  }
};

class PairSearch {
 public:
  PairSearch(const SearchReach& reach, std::int64_t quick_key_misses, SearchMemory& memory)
      : memory_(memory),
        pos1_(reach.pos1),
        pos2_(reach.pos2),
        fb_(reach.frame_bytes),
        match_bytes_(static_cast<std::size_t>(match_frames * reach.frame_bytes)),
        n_(reach.offsets),
        misses_left_(quick_key_misses) {}

  ResyncFinding run() {
    if (n_ < 2) return not_found();
    if (misses_left_ < 0) hash_every_span();
    if (!full_keys_ && !scan(quick_key(pos1_), quick_key(pos2_))) {
      // Too many look-alikes for the quick key: the whole scan again with
      // keys that tell every pair of unequal spans apart.
      best_ = Best{};
      hash_every_span();
    }
    if (full_keys_) scan(FullKey{full1_.data()}, FullKey{full2_.data()});
    return best_.found() ? finding() : not_found();
  }

 private:
  static ResyncFinding not_found() { return {ResyncOutcome::not_found, 0, 0, 0, 0}; }

  bool agree(std::int64_t k1, std::int64_t k2) const {
    return std::memcmp(pos1_ + k1 * fb_, pos2_ + k2 * fb_, match_bytes_) == 0;
  }

  QuickKey quick_key(const unsigned char* pos) const {
    return {pos, fb_, match_bytes_ - sizeof(std::uint64_t)};
  }

  // One sweep of j from 2 to n. Before j is looked at, the spans at j - 1
  // join the indexes, so each index holds every i below j that could still
  // win; the span at j of each stream is then looked up in the other's.
  // Once a pair is found only smaller i can win, and those are all indexed
  // already. False when the quick key let too many look-alikes through.
  template <class KeyOf>
  bool scan(KeyOf key1, KeyOf key2) {
    SpanIndex<KeyOf> index1(memory_.index1, key1);  // file 1 from i, against file 2 from j
    SpanIndex<KeyOf> index2(memory_.index2, key2);  // file 2 from i, against file 1 from j
    std::int64_t j = 2;
    for (; j <= n_ && !best_.found(); ++j) {
      index1.add();
      index2.add();
      if (!look_up(index1, index2, key1, key2, j)) return false;
    }
    if (!full_keys_ && best_.i - 1 <= sweep_spans) return sweep_rest(j);
    // The indexes no longer change: their filters can stay in registers.
    const KeyFilter filter1 = index1.filter();
    const KeyFilter filter2 = index2.filter();
    for (; j <= n_ && best_.i > 1; ++j) {
      const Key k1 = key1(j);
      const Key k2 = key2(j);
      const bool hit1 = filter1.may_hold(k2);
      const bool hit2 = filter2.may_hold(k1);
      if (!(hit1 | hit2)) continue;
      if (hit1 && !try_pairs(index1, k2, j, true)) return false;
      if (hit2 && !try_pairs(index2, k1, j, false)) return false;
    }
    return true;
  }

  template <class Index, class KeyOf>
  bool look_up(const Index& index1, const Index& index2, KeyOf key1, KeyOf key2, std::int64_t j) {
    const Key k1 = key1(j);
    const Key k2 = key2(j);
    const bool hit1 = index1.filter().may_hold(k2);
    const bool hit2 = index2.filter().may_hold(k1);
    if (!(hit1 | hit2)) return true;
    return (!hit1 || try_pairs(index1, k2, j, true)) && (!hit2 || try_pairs(index2, k1, j, false));
  }

  // The rest of the sweep, j from `from` to n, once a pair has been found
  // with a small i: only the spans at offsets below it can still win. A
  // span that agrees with one of them agrees with it on every word of it,
  // and among any `places` consecutive frame offsets of a stream lies one
  // that the sweep reads; so reading one word every `places` frames meets
  // every span that might agree, instead of all of them.
  bool sweep_rest(std::int64_t from) {
    const std::int64_t count = best_.i - 1;
    if (count == 0 || from > n_) return true;
    const std::int64_t places = static_cast<std::int64_t>(match_bytes_ - sizeof(Key)) / fb_ + 1;
    WordTable& words1 = memory_.words1;  // of file 1 from i, met in file 2 from j
    WordTable& words2 = memory_.words2;  // of file 2 from i, met in file 1 from j
    words1.build(pos1_, fb_, count, places);
    words2.build(pos2_, fb_, count, places);
    const KeyFilter filter1 = words1.filter();
    const KeyFilter filter2 = words2.filter();
    for (std::int64_t p = from + places - 1; p <= n_ + places - 1; p += places) {
      const Key word2 = load_word(pos2_ + p * fb_);
      const Key word1 = load_word(pos1_ + p * fb_);
      const bool hit1 = filter1.may_hold(word2);
      const bool hit2 = filter2.may_hold(word1);
      if (!(hit1 | hit2)) continue;
      if (hit1 && !try_words(words1, word2, p, from, true)) return false;
      if (hit2 && !try_words(words2, word1, p, from, false)) return false;
    }
    return true;
  }

  // The spans that hold this word at frame offset p of the other stream,
  // each compared whole where its pair would win.
  bool try_words(const WordTable& words, Key word, std::int64_t p, std::int64_t from,
                 bool file1_dropped) {
    for (const WordTable::Entry* e = words.first_with(word); e != nullptr; e = words.after(*e)) {
      const std::int64_t i = e->span;
      const std::int64_t j = p - e->place;
      if (j < from || j > n_ || !best_.beaten_by(i, j, file1_dropped)) continue;
      if (file1_dropped ? agree(i, j) : agree(j, i)) {
        best_ = {i, j, file1_dropped};
      } else if (--misses_left_ < 0) {
        return false;
      }
    }
    return true;
  }

  // Compares the span at j with the indexed spans that share its key
  // and could still win, smallest i first. False when the look-alike
  // allowance is spent.
  template <class Index>
  bool try_pairs(const Index& index, Key key, std::int64_t j, bool file1_dropped) {
    for (std::int32_t i = index.first_with(key); i != 0 && i < best_.i; i = index.after(i)) {
      if (file1_dropped ? agree(i, j) : agree(j, i)) {
        best_ = {i, j, file1_dropped};
        break;
      }
      if (!full_keys_ && --misses_left_ < 0) return false;
    }
    return true;
  }

  // A hash of all bytes of each span at offsets 1..n, rolled from frame to
  // frame: one pass over each stream's reach.
  void hash_every_span() {
    full_keys_ = true;
    hash_spans(pos1_, full1_);
    hash_spans(pos2_, full2_);
  }
  void hash_spans(const unsigned char* pos, std::vector<Key>& out) const {
    constexpr Key base = 0x100000001B3ull;
    Key base_power = 1;  // base to the 15th
    for (std::int64_t t = 1; t < match_frames; ++t) base_power *= base;
    out.assign(static_cast<std::size_t>(n_ + 1), 0);
    Key ring[match_frames];
    Key h = 0;
    for (std::int64_t t = 0; t < match_frames; ++t) {
      ring[t] = frame_hash(pos + (1 + t) * fb_);
      h = h * base + ring[t];
    }
    out[1] = h;
    for (std::int64_t k = 2; k <= n_; ++k) {
      Key& slot = ring[(k - 2) % match_frames];
      const Key incoming = frame_hash(pos + (k + match_frames - 1) * fb_);
      h = (h - slot * base_power) * base + incoming;
      slot = incoming;
      out[static_cast<std::size_t>(k)] = h;
    }
  }
  Key frame_hash(const unsigned char* frame) const {
    Key h = 0;
    std::int64_t at = 0;
    for (; at + 8 <= fb_; at += 8) h = mix(h ^ load_word(frame + at));
    if (at < fb_) {
      std::uint64_t tail = 0;
      std::memcpy(&tail, frame + at, static_cast<std::size_t>(fb_ - at));
      h = mix(h ^ tail);
    }
    return h;
  }

  ResyncFinding finding() const {
    const std::int64_t e = best_.i * fb_;
    const std::int64_t d = best_.j * fb_;
    const std::int64_t dropped = best_.j - best_.i;
    if (best_.file1_dropped)
      return {ResyncOutcome::corrupted_file1_dropped, e, d, best_.i, dropped};
    return {ResyncOutcome::corrupted_file2_dropped, d, e, best_.i, dropped};
  }

  SearchMemory& memory_;
  const unsigned char* pos1_;
  const unsigned char* pos2_;
  std::int64_t fb_;
  std::size_t match_bytes_;
  std::int64_t n_;
  std::int64_t misses_left_;
  bool full_keys_ = false;
  std::vector<Key> full1_;
  std::vector<Key> full2_;
  Best best_;
};

}  // namespace

std::int64_t default_quick_key_misses(std::int64_t offsets) { return offsets / 2 + 64; }

ResyncFinding find_corruption_and_drop(const SearchReach& reach, std::int64_t quick_key_misses,
                                       SearchMemory& memory) {
  return PairSearch(reach, quick_key_misses, memory).run();
}

}  // namespace wavtwin
