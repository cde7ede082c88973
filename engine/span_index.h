// The indexes that the pair search builds over the 16-frame spans of a
// stream: a bit filter of keys, spans by key in offset order, and the
// 8-byte words of a few spans by value. Used by engine/pair_search.cpp
// alone.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/load_word.h"

namespace wavtwin {

namespace span_index {

using Key = std::uint64_t;

inline Key mix(Key x) {
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDull;
  x ^= x >> 33;
  x *= 0xC4CEB9FE1A85EC53ull;
  return x ^ (x >> 33);
}

inline std::size_t spread(Key key, int shift) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
}

// The memory of a span index, kept from one search to the next: fresh
// pages cost a fault each, and a run makes thousands of searches.
struct IndexMemory {
  struct Slot {
    std::int32_t first;  // 0: empty
    std::int32_t last;
  };
  std::vector<Slot> slots;
  std::vector<std::int32_t> next;  // by offset; 0 ends a list
  std::vector<std::uint64_t> filter;
};

// A quick test that turns almost every key not among a set away with one
// load: one bit per hash value, set for the keys in the set.
struct KeyFilter {
  const std::uint64_t* bits;
  int shift;
  bool may_hold(Key key) const {
    const std::size_t bit = spread(key, shift);
    return (bits[bit >> 6] >> (bit & 63)) & 1;
  }
};

// The spans of one stream at offsets 1, 2, ... up to the last one added,
// by key: for each key, its offsets in ascending order. A slot keeps the
// first and the last offset of its key; the key itself is worked out again
// from the first offset when needed.
template <class KeyOf>
class SpanIndex {
 public:
  SpanIndex(IndexMemory& memory, KeyOf key_of) : m_(memory), key_of_(key_of) {
    resize(4, 12);
    m_.next.assign(1, 0);
  }

  void add() {
    const auto offset = static_cast<std::int32_t>(m_.next.size());
    m_.next.push_back(0);
    if (place(offset, key_of_(offset))) {
      ++keys_;
      if (2 * keys_ > static_cast<std::int64_t>(m_.slots.size()) ||
          (64 * keys_ > filter_bits() && filter_bits() < (std::int64_t{1} << 20))) {
        grow();
      }
    }
  }

  KeyFilter filter() const { return {m_.filter.data(), filter_shift_}; }

  // The lowest offset with this key and the one after a given offset; 0 at
  // the end.
  std::int32_t first_with(Key key) const { return m_.slots[find_slot(key)].first; }
  std::int32_t after(std::int32_t offset) const {
    return m_.next[static_cast<std::size_t>(offset)];
  }

 private:
  std::int64_t filter_bits() const { return static_cast<std::int64_t>(m_.filter.size()) * 64; }

  void resize(int slot_bits, int filter_bits) {
    slot_shift_ = 64 - slot_bits;
    m_.slots.assign(std::size_t{1} << slot_bits, IndexMemory::Slot{0, 0});
    filter_shift_ = 64 - filter_bits;
    m_.filter.assign((std::size_t{1} << filter_bits) / 64, 0);
  }

  // About 64 filter bits per key, so that about one span in 64 whose key
  // is not indexed gets past the filter; twice as many slots as keys.
  void grow() {
    int slot_bits = 64 - slot_shift_;
    while ((std::int64_t{1} << slot_bits) < 4 * keys_) ++slot_bits;
    int bits = 64 - filter_shift_;
    while (bits < 20 && (std::int64_t{1} << bits) < 128 * keys_) ++bits;
    resize(slot_bits, bits);
    keys_ = 0;
    const auto count = static_cast<std::int32_t>(m_.next.size());
    for (std::int32_t offset = 1; offset < count; ++offset) {
      m_.next[static_cast<std::size_t>(offset)] = 0;
      if (place(offset, key_of_(offset))) ++keys_;
    }
  }

  // Appends the offset to its key's list; true when the key is new.
  bool place(std::int32_t offset, Key key) {
    IndexMemory::Slot& slot = m_.slots[find_slot(key)];
    const std::size_t bit = spread(key, filter_shift_);
    m_.filter[bit >> 6] |= std::uint64_t{1} << (bit & 63);
    if (slot.first != 0) {
      m_.next[static_cast<std::size_t>(slot.last)] = offset;
      slot.last = offset;
      return false;
    }
    slot = {offset, offset};
    return true;
  }

  // Open addressing with linear probes; the table is never more than half
  // full, so an empty slot always ends a probe.
  std::size_t find_slot(Key key) const {
    const std::size_t mask = m_.slots.size() - 1;
    for (std::size_t at = spread(key, slot_shift_);; at = (at + 1) & mask) {
      const std::int32_t first = m_.slots[at].first;
      if (first == 0 || key_of_(first) == key) return at;
    }
  }

  IndexMemory& m_;
  KeyOf key_of_;
  std::int64_t keys_ = 0;
  int slot_shift_ = 60;
  int filter_shift_ = 52;
};

// The 8-byte words of a few spans, each at every frame boundary where a
// whole word fits inside the span, by value: for a word of a stream, the
// spans and places in them that hold the same word.
class WordTable {
 public:
  struct Entry {
    Key word;
    std::int32_t span;
    std::int32_t place;  // frames from the span's start
    std::int32_t next;   // next entry with the same word, -1 at the end
  };

  // Words of the spans at offsets 1..count, each at `places` places.
  void build(const unsigned char* pos, std::int64_t frame_bytes, std::int64_t count,
             std::int64_t places) {
    entries_.clear();
    int bits = 4;
    while ((std::int64_t{1} << bits) < 2 * count * places) ++bits;
    slot_shift_ = 64 - bits;
    heads_.assign(std::size_t{1} << bits, -1);
    int filter_bits = 12;
    while (filter_bits < 20 && (std::int64_t{1} << filter_bits) < 64 * count * places) {
      ++filter_bits;
    }
    filter_.assign((std::size_t{1} << filter_bits) / 64, 0);
    filter_shift_ = 64 - filter_bits;
    for (std::int64_t w = 1; w <= count; ++w) {
      for (std::int64_t t = 0; t < places; ++t) {
        const Key word = load_word(pos + (w + t) * frame_bytes);
        const std::size_t at = find(word);
        const auto index = static_cast<std::int32_t>(entries_.size());
        entries_.push_back({word, static_cast<std::int32_t>(w), static_cast<std::int32_t>(t),
                            heads_[at] < 0 ? -1 : heads_[at]});
        heads_[at] = index;
        const std::size_t bit = spread(word, filter_shift_);
        filter_[bit >> 6] |= std::uint64_t{1} << (bit & 63);
      }
    }
  }

  KeyFilter filter() const { return {filter_.data(), filter_shift_}; }

  // The first entry with this word, or null; then follow `next`.
  const Entry* first_with(Key word) const {
    const std::int32_t head = heads_[find(word)];
    return head < 0 ? nullptr : &entries_[static_cast<std::size_t>(head)];
  }
  const Entry* after(const Entry& e) const {
    return e.next < 0 ? nullptr : &entries_[static_cast<std::size_t>(e.next)];
  }

 private:
  // Open addressing by word with linear probes, never more than half full.
  std::size_t find(Key word) const {
    const std::size_t mask = heads_.size() - 1;
    for (std::size_t at = spread(word, slot_shift_);; at = (at + 1) & mask) {
      const std::int32_t head = heads_[at];
      if (head < 0 || entries_[static_cast<std::size_t>(head)].word == word) return at;
    }
  }

  std::vector<Entry> entries_;
  std::vector<std::int32_t> heads_;
  int slot_shift_ = 60;
  std::vector<std::uint64_t> filter_;
  int filter_shift_ = 52;
};

}  // namespace span_index

}  // namespace wavtwin
