// The indexed resynchronisation search against the plain one that visits
// every candidate in order: on random edits, data built to look alike, and
// the edges of the reach, both must give the same finding, field for field.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/pair_search.h"
#include "engine/reference/resync_reference.h"
#include "engine/resync_search.h"

using namespace wavtwin;

// Beside the type, where the assertions look for them.
namespace wavtwin {

bool operator==(const ResyncFinding& a, const ResyncFinding& b) {
  return a.outcome == b.outcome && a.advance1 == b.advance1 && a.advance2 == b.advance2 &&
         a.corrupted == b.corrupted && a.dropped == b.dropped;
}

void PrintTo(const ResyncFinding& f, std::ostream* out) {
  *out << "{outcome " << static_cast<int>(f.outcome) << ", advance " << f.advance1 << "/"
       << f.advance2 << ", corrupted " << f.corrupted << ", dropped " << f.dropped << "}";
}

}  // namespace wavtwin

namespace {

using Bytes = std::vector<unsigned char>;
using Rng = std::mt19937_64;

struct Case {
  std::string name;
  Bytes one;
  Bytes two;
  std::int64_t frame_bytes;
};

RunState state_of(const Case& c) {
  RunState s{};
  s.sides = {side_over(c.one), side_over(c.two)};
  s.frame_bytes = c.frame_bytes;
  return s;
}

bool two_dimensional(ResyncOutcome o) {
  return o == ResyncOutcome::corrupted_file1_dropped || o == ResyncOutcome::corrupted_file2_dropped;
}

// Runs both searches and, where the pair search decides, the pair search
// under every choice of keys; all must agree with the plain search. The
// searches share one memory, as a run's do: each starts from what the one
// before left in it.
void expect_same_finding(const Case& c) {
  SCOPED_TRACE(c.name + ", frame_bytes " + std::to_string(c.frame_bytes));
  const RunState state = state_of(c);
  const ResyncFinding expected = find_resync_reference(state);
  SearchMemory memory;
  EXPECT_EQ(find_resync(state, memory), expected);

  if (expected.outcome != ResyncOutcome::not_found && !two_dimensional(expected.outcome)) return;
  const std::int64_t search_bytes = search_bytes_for(state);
  const std::int64_t offsets = search_bytes > 0 ? (search_bytes - 1) / c.frame_bytes : 0;
  const SearchReach reach{at_pos(state.sides[0]), at_pos(state.sides[1]), c.frame_bytes, offsets};
  // Full-window keys from the start, a change to them at the first
  // look-alike, and the quick keys throughout.
  for (const std::int64_t misses : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{1} << 40}) {
    SCOPED_TRACE("look-alike allowance " + std::to_string(misses));
    EXPECT_EQ(find_corruption_and_drop(reach, misses, memory), expected);
  }
}

Bytes random_bytes(Rng& rng, std::int64_t count) {
  Bytes out(static_cast<std::size_t>(count));
  for (auto& b : out) b = static_cast<unsigned char>(rng());
  return out;
}

// Bytes drawn from a small alphabet: many equal frames, many equal windows
// and many more windows that agree on their first and last words only.
Bytes low_entropy(Rng& rng, std::int64_t count, int symbols) {
  Bytes out(static_cast<std::size_t>(count));
  for (auto& b : out) b = static_cast<unsigned char>(rng() % static_cast<unsigned>(symbols));
  return out;
}

// Mostly silence with a click here and there.
Bytes sparse(Rng& rng, std::int64_t count, int one_in) {
  Bytes out(static_cast<std::size_t>(count), 0);
  for (auto& b : out) {
    if (rng() % static_cast<unsigned>(one_in) == 0) b = static_cast<unsigned char>(1 + rng() % 255);
  }
  return out;
}

// A pattern of `period` frames over and over.
Bytes repeating(Rng& rng, std::int64_t frames, std::int64_t fb, std::int64_t period) {
  const Bytes unit = random_bytes(rng, period * fb);
  Bytes out;
  while (static_cast<std::int64_t>(out.size()) < frames * fb) {
    out.insert(out.end(), unit.begin(), unit.end());
  }
  out.resize(static_cast<std::size_t>(frames * fb));
  return out;
}

// The two runs of bytes one after the other. Built at its final size: g++ 12
// at -O3 warns falsely (-Warray-bounds, -Wstringop-overflow) on the erase and
// insert that would otherwise make these streams.
Bytes joined(std::span<const unsigned char> first, std::span<const unsigned char> second) {
  Bytes out(first.size() + second.size());
  std::copy(second.begin(), second.end(), std::copy(first.begin(), first.end(), out.begin()));
  return out;
}

void garble(Bytes& bytes, std::int64_t from, std::int64_t to) {
  for (std::int64_t k = from; k < to && k < static_cast<std::int64_t>(bytes.size()); ++k) {
    bytes[static_cast<std::size_t>(k)] ^= 0x5A;
  }
}

// Stream 2 made from stream 1 by a random mix of what happens to real
// copies: corrupted stretches, frames lost in either stream, and single
// bytes changed (near-matches that differ in one byte of a window).
Case edited(Rng& rng, const std::string& name, Bytes base, std::int64_t fb) {
  Bytes one = base;
  Bytes two = base;
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int e = 0; e < edits; ++e) {
    const auto frames = static_cast<std::int64_t>(std::min(one.size(), two.size())) / fb;
    // The first edit is where the search starts; the others lie ahead.
    const std::int64_t at =
        e == 0 ? 0 : static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(frames / 2));
    const std::int64_t length = 1 + static_cast<std::int64_t>(rng() % 40);
    switch (rng() % 5) {
      case 0: garble(two, at * fb, (at + length) * fb); break;
      case 1:
        if ((at + length) * fb < static_cast<std::int64_t>(two.size())) {
          two.erase(two.begin() + at * fb, two.begin() + (at + length) * fb);
        }
        break;
      case 2:
        if ((at + length) * fb < static_cast<std::int64_t>(one.size())) {
          one.erase(one.begin() + at * fb, one.begin() + (at + length) * fb);
        }
        break;
      case 3:
        two[static_cast<std::size_t>(
            at * fb + static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(fb)))] ^= 1;
        break;
      case 4: {
        const Bytes extra = random_bytes(rng, length * fb);
        two.insert(two.begin() + at * fb, extra.begin(), extra.end());
        break;
      }
    }
  }
  // The search is only ever asked about two differing first frames.
  if (std::equal(one.begin(), one.begin() + fb, two.begin())) garble(two, 0, fb);
  return {name, std::move(one), std::move(two), fb};
}

TEST(ResyncDifferential, RandomEditsOfEveryKindOfData) {
  Rng rng(20261215);
  for (std::int64_t fb = 1; fb <= 8; ++fb) {
    for (int round = 0; round < 12; ++round) {
      const std::int64_t frames = 40 + static_cast<std::int64_t>(rng() % 260);
      const std::string tag = " #" + std::to_string(round);
      expect_same_finding(edited(rng, "noise" + tag, random_bytes(rng, frames * fb), fb));
      expect_same_finding(edited(rng, "two symbols" + tag, low_entropy(rng, frames * fb, 2), fb));
      expect_same_finding(edited(rng, "five symbols" + tag, low_entropy(rng, frames * fb, 5), fb));
      expect_same_finding(edited(rng, "clicks" + tag, sparse(rng, frames * fb, 23), fb));
      const std::int64_t period = 1 + static_cast<std::int64_t>(rng() % 40);
      expect_same_finding(edited(rng, "period " + std::to_string(period) + tag,
                                 repeating(rng, frames, fb, period), fb));
    }
  }
}

// Unrelated noise in which windows of one stream are copied into the other:
// every agreement is planted, several compete for the smallest i and j,
// some stand side by side, some are mirrored (file 1 from i agreeing with
// file 2 from j and file 2 from i with file 1 from j), and some lie at the
// last offset or one beyond it.
Case planted(Rng& rng, std::int64_t fb) {
  const std::int64_t frames = 60 + static_cast<std::int64_t>(rng() % 200);
  Bytes one = random_bytes(rng, frames * fb);
  Bytes two = random_bytes(rng, frames * fb);
  const std::int64_t last = frames - 16;  // the last offset a window fits at
  auto pick = [&](std::int64_t small) {
    const std::uint64_t range = static_cast<std::uint64_t>(rng() % 3 == 0 ? small : last);
    return 1 + static_cast<std::int64_t>(rng() % range);
  };
  auto plant = [&](const Bytes& from, std::int64_t a, Bytes& to, std::int64_t b) {
    if (a < 1 || b < 1 || a > last || b > last || a == b) return;
    std::copy(from.begin() + a * fb, from.begin() + (a + 16) * fb, to.begin() + b * fb);
  };
  std::int64_t a = pick(8);
  std::int64_t b = pick(last);
  const int plants = 2 + static_cast<int>(rng() % 5);
  for (int k = 0; k < plants; ++k) {
    switch (rng() % 4) {
      case 0: a = pick(8), b = pick(last); break;
      case 1: b += 1 + static_cast<std::int64_t>(rng() % 3), a -= rng() % 2; break;
      case 2: a = pick(8), b = last - static_cast<std::int64_t>(rng() % 2); break;
      case 3: std::swap(a, b); break;
    }
    if (rng() % 2 == 0) {
      plant(one, a, two, b);
    } else {
      plant(two, a, one, b);
    }
    if (rng() % 4 == 0) {
      plant(one, a, two, b);
      plant(two, a, one, b);
    }
  }
  if (one[0] == two[0]) two[0] ^= 1;
  return {"planted", std::move(one), std::move(two), fb};
}

TEST(ResyncDifferential, PlantedAgreementsThatCompete) {
  Rng rng(17);
  for (std::int64_t fb = 1; fb <= 8; ++fb) {
    for (int round = 0; round < 60; ++round) expect_same_finding(planted(rng, fb));
  }
}

// Two unrelated streams that are each silent in places, or both made of the
// same repeating unit at different phases.
TEST(ResyncDifferential, SilenceAndRepetitionInBothStreams) {
  Rng rng(7);
  for (std::int64_t fb = 1; fb <= 8; ++fb) {
    for (int round = 0; round < 8; ++round) {
      const std::int64_t frames = 60 + static_cast<std::int64_t>(rng() % 200);
      Bytes one = sparse(rng, frames * fb, 3 + round);
      Bytes two = sparse(rng, frames * fb, 3 + round);
      one[0] = 1;
      two[0] = 2;
      expect_same_finding({"silence with clicks", one, two, fb});

      const std::int64_t period = 2 + static_cast<std::int64_t>(rng() % 30);
      Bytes unit = repeating(rng, frames + period, fb, period);
      const std::int64_t phase =
          1 + static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(period));
      Bytes shifted(unit.begin() + phase * fb, unit.end());
      unit.resize(static_cast<std::size_t>(frames * fb));
      garble(unit, 0, fb * (1 + round % 3));
      expect_same_finding({"phases of one unit", unit, shifted, fb});

      // Silence in one stream only, from some frame on.
      Bytes loud = random_bytes(rng, frames * fb);
      Bytes fading = loud;
      const std::int64_t from = 1 + static_cast<std::int64_t>(rng() % 40);
      std::fill(fading.begin() + from * fb, fading.end(), 0);
      garble(fading, 0, fb);
      expect_same_finding({"fading out", loud, fading, fb});
      expect_same_finding({"fading out, other side", fading, loud, fb});
    }
  }
}

// Windows that agree on every word the quick key reads but one byte in
// their middle: the search must compare them whole and fall back to full
// keys when they are many.
TEST(ResyncDifferential, WindowsThatDifferOnlyInTheMiddle) {
  Rng rng(11);
  for (std::int64_t fb = 1; fb <= 8; ++fb) {
    const std::int64_t frames = 300;
    Bytes one(static_cast<std::size_t>(frames * fb), 0);
    Bytes two = one;
    // Every window holds exactly one marked frame, each marked differently
    // in the two streams, so no two windows agree and every quick key does.
    for (std::int64_t f = 0; f < frames; f += 16) {
      const std::int64_t at =
          (f + 7) * fb + static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(fb));
      one[static_cast<std::size_t>(at)] = static_cast<unsigned char>(1 + f % 200);
      two[static_cast<std::size_t>(at)] = static_cast<unsigned char>(201 + f % 50);
    }
    one[0] = 1;
    expect_same_finding({"middle bytes differ", one, two, fb});
    // And the same with one true agreement far away.
    std::copy(one.begin() + 200 * fb, one.begin() + 216 * fb, two.begin() + 250 * fb);
    expect_same_finding({"one true agreement", one, two, fb});
  }
}

// Every outcome, built on noise so that only the intended agreement exists.
TEST(ResyncDifferential, EveryOutcome) {
  Rng rng(3);
  for (std::int64_t fb = 1; fb <= 8; ++fb) {
    const Bytes base = random_bytes(rng, 400 * fb);
    auto without = [&](std::int64_t from, std::int64_t count) {
      const std::span<const unsigned char> all(base);
      return joined(all.first(static_cast<std::size_t>(from * fb)),
                    all.subspan(static_cast<std::size_t>((from + count) * fb)));
    };
    auto garbled = [&](Bytes b, std::int64_t frames) {
      garble(b, 0, frames * fb);
      return b;
    };
    // A long corrupted stretch: more windows before it than the word sweep
    // takes on, so the pair search goes on key by key.
    const std::vector<Case> cases = {
        {"file 1 dropped 7", without(0, 7), base, fb},
        {"file 2 dropped 7", base, without(0, 7), fb},
        {"corrupted 9", base, garbled(base, 9), fb},
        {"corrupted 9, file 2 dropped 30", base, garbled(without(9, 30), 9), fb},
        {"corrupted 9, file 1 dropped 30", garbled(without(9, 30), 9), base, fb},
        {"corrupted 300, file 2 dropped 20", base, garbled(without(300, 20), 300), fb},
        {"corrupted 300, file 1 dropped 20", garbled(without(300, 20), 300), base, fb},
        {"never again", base, random_bytes(rng, 400 * fb), fb},
    };
    for (const Case& c : cases) expect_same_finding(c);
  }
}

// 17 frames or fewer left from the differing frame (no offset can be tried,
// and a few bytes only to read) and 18 (offset 1 only), with the pair
// search's edge: a pair whose window ends at the last byte that a search may
// read, and one frame beyond it.
TEST(ResyncDifferential, EdgesOfTheReach) {
  Rng rng(5);
  for (std::int64_t fb = 1; fb <= 8; ++fb) {
    for (const std::int64_t left : {1, 2, 7, 16, 17, 18, 19, 20, 34, 35}) {
      const Bytes one = random_bytes(rng, left * fb);
      Bytes two = one;
      garble(two, 0, fb);
      expect_same_finding({"corrupted frame, " + std::to_string(left) + " left", one, two, fb});
      const Bytes dropped(one.begin() + fb, one.end());
      expect_same_finding({"dropped frame, " + std::to_string(left) + " left", one, dropped, fb});
    }
    for (const std::int64_t tail : {0, 1, 2}) {
      // One corrupted frame, then file 2 lacks frames, so that file 2 from
      // frame 1 agrees with file 1 from frame j: the last offset tried for
      // tail 1, one beyond it (its window ending at the buffer's end) for 0.
      const std::int64_t frames = 120;
      const Bytes one = random_bytes(rng, frames * fb);
      const std::int64_t offsets = frames - 16 - 1;
      const std::int64_t j = offsets - tail + 1;
      Bytes two(one.begin() + j * fb, one.end());
      two.insert(two.begin(), one.begin(), one.begin() + fb);
      two.resize(static_cast<std::size_t>(frames * fb), 0x33);
      garble(two, 0, fb);
      expect_same_finding({"pair near the end, tail " + std::to_string(tail), one, two, fb});
    }
  }
}

// At full reach: a drop of 32767 frames is the farthest that is found, one
// of 32768 is not (and the plain search would take seconds to say so, so
// its finding is stated rather than computed).
TEST(ResyncDifferential, DropsAtTheFullReach) {
  Rng rng(9);
  const std::int64_t fb = 4;
  const Bytes base = random_bytes(rng, (32768 + 200) * fb);
  const auto pad = static_cast<std::size_t>(40000 * fb);
  auto padded = [&](Bytes b, unsigned char fill) {
    b.insert(b.end(), pad, fill);
    return b;
  };
  const Bytes one = padded(base, 0x22);
  for (const std::int64_t lost : {32766, 32767}) {
    const Bytes two = padded(Bytes(base.begin() + lost * fb, base.end()), 0x11);
    expect_same_finding({"file 2 dropped " + std::to_string(lost), one, two, fb});
  }

  const Bytes too_far = padded(Bytes(base.begin() + 32768 * fb, base.end()), 0x11);
  SearchMemory memory;
  EXPECT_EQ(find_resync(state_of({"", one, too_far, fb}), memory),
            (ResyncFinding{ResyncOutcome::not_found, 0, 0, 0, 0}));

  // Three corrupted frames followed by the longest drop that the reach
  // holds: file 1 from frame 32766 agrees with file 2 from frame 3.
  const std::span<const unsigned char> all(base);
  Bytes far = joined(all.first(3 * fb), all.subspan(32766 * fb));
  garble(far, 0, 3 * fb);
  far = padded(far, 0x33);
  const Case longest{"corrupted 3, file 2 dropped 32763", one, far, fb};
  EXPECT_EQ(find_resync(state_of(longest), memory),
            (ResyncFinding{ResyncOutcome::corrupted_file2_dropped, 32766 * fb, 3 * fb, 3, 32763}));
  expect_same_finding(longest);
}

}  // namespace
