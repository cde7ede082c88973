#include "report/difference_analysis.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace wavtwin {

namespace {

// The pairs of channels that the search for moved channels tries grow with
// the square of their number; wider frames get levels but no relation.
constexpr int relation_max_channels = 16;

bool is_float(PcmLayout layout) {
  return layout == PcmLayout::float32 || layout == PcmLayout::float64;
}

double full_scale(const SampleFormat& f) {
  return is_float(f.layout) ? 1.0 : std::ldexp(1.0, f.bits - 1);
}

// Integers in steps of the file's own samples (8-bit ones made signed);
// floats as they are, NaNs and infinities included.
double sample_value(const unsigned char* bytes, const SampleFormat& f) {
  if (f.big_endian) {
    SampleFormat little = f;
    little.big_endian = false;
    return sample_value(little_endian_sample(bytes, pcm_sample_bytes(f.layout), true).data(),
                        little);
  }
  if (f.layout == PcmLayout::float32 || f.layout == PcmLayout::float64) {
    double value = 0;
    if (f.layout == PcmLayout::float32) {
      std::uint32_t word = 0;
      for (int i = 0; i < 4; ++i) word |= std::uint32_t{bytes[i]} << (8 * i);
      value = std::bit_cast<float>(word);
    } else {
      std::uint64_t word = 0;
      for (int i = 0; i < 8; ++i) word |= std::uint64_t{bytes[i]} << (8 * i);
      value = std::bit_cast<double>(word);
    }
    return value;
  }
  std::uint32_t word = 0;
  const int n = pcm_sample_bytes(f.layout);
  for (int i = 0; i < n; ++i) word |= std::uint32_t{bytes[i]} << (8 * (4 - n + i));
  if (f.layout == PcmLayout::unsigned8) word ^= 0x80000000u;
  // The bits below the file's own are 0, so the shift is exact.
  return static_cast<double>(static_cast<std::int32_t>(word) >> (32 - f.bits));
}

// To 1 / `per_unit`, divided last so that the result is the double nearest
// to the decimal (-6.02, not -6.0200000000000005).
double rounded(double value, double per_unit) {
  const double r = std::round(value * per_unit) / per_unit;
  return r == 0 ? 0.0 : r;  // never -0
}

std::optional<double> dbfs(double magnitude, const SampleFormat& f) {
  if (!(magnitude > 0)) return std::nullopt;
  return rounded(20 * std::log10(magnitude / full_scale(f)), 100);
}

struct FileFrames {
  const HeldFrames& held;
  std::int64_t frame_bytes;

  std::int64_t end() const {
    return held.first_frame + static_cast<std::int64_t>(held.bytes.size()) / frame_bytes;
  }
  const unsigned char* frame(std::int64_t k) const {
    return held.bytes.data() + (k - held.first_frame) * frame_bytes;
  }
};

// Channels, levels and kind of `n` frames that differ in place.
void stretch_levels(DifferenceAnalysis& out, const FileFrames files[2], const std::int64_t from[2],
                    std::int64_t n, const SampleFormat& f, bool with_kind) {
  const int sb = pcm_sample_bytes(f.layout);
  const auto channels = static_cast<std::size_t>(f.channels);
  std::vector<char> differs(channels, 0);
  std::vector<char> sized(channels, 0);  // a difference other than a NaN's
  std::vector<char> zero1(channels, 1);
  std::vector<char> zero2(channels, 1);
  std::vector<double> peak(channels, 0.0);
  bool not_finite = false;
  for (std::int64_t k = 0; k < n; ++k) {
    const unsigned char* p1 = files[0].frame(from[0] + k);
    const unsigned char* p2 = files[1].frame(from[1] + k);
    for (std::size_t c = 0; c < channels; ++c, p1 += sb, p2 += sb) {
      if (std::memcmp(p1, p2, static_cast<std::size_t>(sb)) == 0) continue;
      const double v1 = sample_value(p1, f);
      const double v2 = sample_value(p2, f);
      differs[c] = 1;
      zero1[c] = zero1[c] && v1 == 0;
      zero2[c] = zero2[c] && v2 == 0;
      not_finite = not_finite || !std::isfinite(v1) || !std::isfinite(v2);
      // Infinite against anything but a NaN, +inf against -inf included.
      const double size = std::isinf(v1) || std::isinf(v2) ? HUGE_VAL : std::abs(v1 - v2);
      if (std::isnan(size)) continue;
      sized[c] = 1;
      peak[c] = std::max(peak[c], size);
    }
  }
  bool all_zero1 = true;
  bool all_zero2 = true;
  for (std::size_t c = 0; c < channels; ++c) {
    out.peak_difference.push_back(sized[c] ? std::optional(peak[c]) : std::nullopt);
    out.peak_dbfs.push_back(sized[c] ? dbfs(peak[c], f) : std::nullopt);
    if (!differs[c]) continue;
    out.channels_differing.push_back(static_cast<int>(c) + 1);
    all_zero1 = all_zero1 && zero1[c];
    all_zero2 = all_zero2 && zero2[c];
  }
  if (!with_kind) return;
  out.kind = StretchKind::other;
  if (not_finite) {
    out.kind = StretchKind::nan_or_infinity;
    return;
  }
  if (out.channels_differing.empty() || all_zero1 == all_zero2) return;
  out.kind = all_zero1 ? StretchKind::zeroed_in_file1 : StretchKind::zeroed_in_file2;
}

// The `n` frames from `p` on that file `holder` alone holds: silence, a
// repeat of the frames just before them (over as many of those as are held,
// at least a window of agreement's worth), or other sound.
OnlyInOne only_in_one(const FileFrames& holder, std::int64_t p, std::int64_t n,
                      const SampleFormat& f) {
  const int sb = pcm_sample_bytes(f.layout);
  const auto channels = static_cast<std::size_t>(f.channels);
  std::vector<double> peak(channels, 0.0);
  bool silent = true;
  for (std::int64_t k = 0; k < n; ++k) {
    const unsigned char* s = holder.frame(p + k);
    for (std::size_t c = 0; c < channels; ++c, s += sb) {
      const double v = sample_value(s, f);
      silent = silent && v == 0;
      if (!std::isnan(v)) peak[c] = std::max(peak[c], std::abs(v));
    }
  }
  OnlyInOne out;
  for (double level : peak) out.peak_dbfs.push_back(dbfs(level, f));
  if (silent) {
    out.kind = OnlyInOneKind::silence;
    return out;
  }
  const std::int64_t m = std::min(n, p - holder.held.first_frame);
  const bool enough = m >= 1 && (m == n || m >= match_frames);
  if (enough && std::memcmp(holder.frame(p + n - m), holder.frame(p - m),
                            static_cast<std::size_t>(m * holder.frame_bytes)) == 0) {
    out.kind = OnlyInOneKind::repeat;
  }
  return out;
}

// How far a sample of file 2 may lie from the change applied to file 1's.
// Integers: `steps` of the file's own samples, the clipping at full scale
// aside. Floats: `ulps` units in the last place of each sample, because a
// float's rounding is relative to its own size; an offset that is fitted
// is only as good as the samples it was fitted from, so its own doubt is
// that of the largest of them.
struct Tolerance {
  double steps = 0;
  double ulps = 0;
  int mantissa_bits = 0;  // floats: 24 or 53; 0 for integers
  double smallest = 0;    // floats: the step of the subnormals

  double ulp(double x) const {
    if (!(std::abs(x) >= std::ldexp(1.0, std::ilogb(smallest) + mantissa_bits - 1))) {
      return smallest;
    }
    return std::ldexp(1.0, std::ilogb(x) - (mantissa_bits - 1));
  }
  double bound(double b, double ga, double offset_doubt) const {
    if (mantissa_bits == 0) return steps;
    const double doubt = offset_doubt > 0 ? ulp(offset_doubt) : 0.0;
    return ulps * (ulp(std::max(std::abs(b), std::abs(ga))) + doubt);
  }
};

// The limits of the samples, where a change that overshoots them clips;
// infinite for floats, which do not clip.
struct Range {
  double lowest = -HUGE_VAL;
  double highest = HUGE_VAL;
};

// Steps of rounding a change may take: at the file's own resolution a
// change that is not fitted (a sign, a channel order, a whole-step offset)
// must hold exactly before one within rounding is looked for; a coarser
// file 2 is allowed one of its own steps, or a couple where the difference
// is noise (dither) rather than sound.
struct Level {
  std::optional<Tolerance> exact;
  Tolerance within;
  double noise_step = 0;  // with dither: the step of file 2's bits; 0 for none
  Range range;
};

struct Fit {
  double g;
  double v;
  double offset_doubt = 0;  // the largest sample the offset was fitted over; 0 when not fitted
};

struct Change {
  Fit fit;
  bool free_gain;
  bool free_offset;
};

using Channels = std::vector<std::vector<double>>;

// File 2's channels beside the file 1 channels they are compared with.
struct Pairs {
  std::vector<const std::vector<double>*> a;
  std::vector<const std::vector<double>*> b;
};

double predicted(double a, Fit fit, const Range& range) {
  return std::clamp(fit.g * a + fit.v, range.lowest, range.highest);
}

bool fits(const Pairs& pairs, Fit fit, const Tolerance& tol, const Range& range) {
  for (std::size_t k = 0; k < pairs.a.size(); ++k) {
    const std::vector<double>& a = *pairs.a[k];
    const std::vector<double>& b = *pairs.b[k];
    for (std::size_t i = 0; i < a.size(); ++i) {
      const double p = predicted(a[i], fit, range);
      // Written so that a NaN fits nothing.
      if (!(std::abs(b[i] - p) <= tol.bound(b[i], p, fit.offset_doubt))) return false;
    }
  }
  return true;
}

// What is left of file 2 once the change is taken away looks like noise:
// centred on zero, and without the slow swing of a sound, its neighbouring
// values as often apart as together.
bool noise_like(const Pairs& pairs, Fit fit, const Range& range, double step) {
  long double sum = 0;
  long double count = 0;
  for (std::size_t k = 0; k < pairs.a.size(); ++k) {
    for (std::size_t i = 0; i < pairs.a[k]->size(); ++i) {
      sum += (*pairs.b[k])[i] - predicted((*pairs.a[k])[i], fit, range);
    }
    count += static_cast<long double>(pairs.a[k]->size());
  }
  const long double mean = sum / count;
  if (std::abs(mean) > 0.25L * step) return false;
  long double power = 0;
  long double lag1 = 0;
  for (std::size_t k = 0; k < pairs.a.size(); ++k) {
    long double previous = 0;
    for (std::size_t i = 0; i < pairs.a[k]->size(); ++i) {
      const long double r = (*pairs.b[k])[i] - predicted((*pairs.a[k])[i], fit, range) - mean;
      power += r * r;
      if (i > 0) lag1 += r * previous;
      previous = r;
    }
  }
  return power > 0 && std::abs(lag1) <= 0.5L * power;
}

// Least squares of b against g * a + v over all pairs; empty when a holds
// one value only. The sums are long so that a gain fitted over thousands
// of doubles keeps the precision of the samples.
std::optional<Fit> least_squares(const Pairs& pairs) {
  long double sa = 0;
  long double sb = 0;
  long double count = 0;
  for (std::size_t c = 0; c < pairs.a.size(); ++c) {
    for (std::size_t i = 0; i < pairs.a[c]->size(); ++i) {
      sa += (*pairs.a[c])[i];
      sb += (*pairs.b[c])[i];
    }
    count += static_cast<long double>(pairs.a[c]->size());
  }
  const long double ma = sa / count;
  const long double mb = sb / count;
  long double saa = 0;
  long double sab = 0;
  for (std::size_t c = 0; c < pairs.a.size(); ++c) {
    for (std::size_t i = 0; i < pairs.a[c]->size(); ++i) {
      const long double da = (*pairs.a[c])[i] - ma;
      saa += da * da;
      sab += da * ((*pairs.b[c])[i] - mb);
    }
  }
  if (!(saa > 0)) return std::nullopt;
  const long double g = sab / saa;
  return Fit{static_cast<double>(g), static_cast<double>(mb - g * ma)};
}

// One factor and one offset for every pair: the plainest that fits, a sign
// alone before a fitted factor, no offset before a fitted one.
std::optional<Change> common_change(const Pairs& pairs, const Level& level) {
  const std::optional<Fit> full = least_squares(pairs);
  const double sign = full && full->g < 0 ? -1.0 : 1.0;
  long double offset = 0;
  long double saa = 0;
  long double sab = 0;
  long double count = 0;
  double largest = 0;
  for (std::size_t k = 0; k < pairs.a.size(); ++k) {
    const std::vector<double>& a = *pairs.a[k];
    const std::vector<double>& b = *pairs.b[k];
    for (std::size_t i = 0; i < a.size(); ++i) {
      offset += b[i] - sign * a[i];
      saa += static_cast<long double>(a[i]) * a[i];
      sab += static_cast<long double>(a[i]) * b[i];
      largest = std::max(largest, std::abs(b[i]));
    }
    count += static_cast<long double>(a.size());
  }
  const auto holds = [&](Fit fit, const Tolerance& tol) {
    return fits(pairs, fit, tol, level.range) &&
           (level.noise_step == 0 || noise_like(pairs, fit, level.range, level.noise_step));
  };
  const Fit same{sign, 0};
  const Fit shifted{sign, static_cast<double>(offset / count), largest};
  if (level.exact && holds(same, *level.exact)) return Change{same, false, false};
  if (level.exact && holds(shifted, *level.exact)) return Change{shifted, false, true};
  if (holds(same, level.within)) return Change{same, false, false};
  if (holds(shifted, level.within)) return Change{shifted, false, true};
  if (saa > 0) {
    const Fit scaled{static_cast<double>(sab / saa), 0};
    if (holds(scaled, level.within)) return Change{scaled, true, false};
  }
  if (full) {
    const Fit both{full->g, full->v, largest};
    if (holds(both, level.within)) return Change{both, true, true};
  }
  return std::nullopt;
}

bool constant(const std::vector<double>& x, const Tolerance& tol) {
  const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
  return *hi - *lo <= tol.bound(*hi, *lo, 0);
}

// Whether file 2's channel of samples b is file 1's channel a under some
// factor and offset.
bool related(const std::vector<double>& a, const std::vector<double>& b, const Level& level) {
  // A factor that flattens a into a constant says b is silence, not a.
  if (constant(b, level.within) && !constant(a, level.within)) return false;
  return common_change({{&a}, {&b}}, level).has_value();
}

// File 2's channel k as file 1's channel map[k] (0-based), each channel
// kept in place where it fits; no channel of file 1 is taken twice.
std::optional<std::vector<int>> channel_map(const Channels& a, const Channels& b,
                                            const Level& level) {
  const std::size_t n = a.size();
  std::vector<int> map(n, -1);
  std::vector<char> used(n, 0);
  for (std::size_t k = 0; k < n; ++k) {
    if (related(a[k], b[k], level)) {
      map[k] = static_cast<int>(k);
      used[k] = 1;
    }
  }
  for (std::size_t k = 0; k < n; ++k) {
    for (std::size_t j = 0; j < n && map[k] < 0; ++j) {
      if (used[j] || !related(a[j], b[k], level)) continue;
      map[k] = static_cast<int>(j);
      used[j] = 1;
    }
    if (map[k] < 0) return std::nullopt;
  }
  return map;
}

std::optional<Change> change_at(const Channels& a, const Channels& b, const Level& level,
                                std::vector<int>& map_out) {
  const std::optional<std::vector<int>> map = channel_map(a, b, level);
  if (!map) return std::nullopt;
  Pairs pairs;
  for (std::size_t k = 0; k < b.size(); ++k) {
    pairs.a.push_back(&a[static_cast<std::size_t>((*map)[k])]);
    pairs.b.push_back(&b[k]);
  }
  std::optional<Change> change = common_change(pairs, level);
  if (change) map_out = *map;
  return change;
}

int trailing_zeros(const std::vector<double>& values) {
  int fewest = 64;
  for (double v : values) {
    const auto word = static_cast<std::uint64_t>(std::llround(v));
    if (word != 0) fewest = std::min(fewest, std::countr_zero(word));
  }
  return fewest;
}

// To `digits` significant digits, as the double nearest to that decimal.
double significant(double value, int digits) {
  char text[32];
  const auto written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
  double out = 0;
  std::from_chars(text, written.ptr, out);
  return out;
}

std::optional<Relation> relation_between(const Channels& a, const Channels& b,
                                         const SampleFormat& f) {
  Relation relation;
  for (std::size_t c = 0; c < a.size(); ++c) {
    const auto finite = [](double v) { return std::isfinite(v); };
    if (!std::all_of(a[c].begin(), a[c].end(), finite) ||
        !std::all_of(b[c].begin(), b[c].end(), finite)) {
      // No gain, offset or order makes a number from a NaN or an infinity.
      relation.unrelated = true;
      return relation;
    }
  }
  Level fine;
  if (f.layout == PcmLayout::float32) {
    fine.exact = Tolerance{0, 0, 24, 0x1p-149};
    fine.within = Tolerance{0, 2, 24, 0x1p-149};
  } else if (f.layout == PcmLayout::float64) {
    fine.exact = Tolerance{0, 0, 53, 0x1p-1074};
    fine.within = Tolerance{0, 2, 53, 0x1p-1074};
  } else {
    // Half a step of rounding and a quarter more for a fitted factor.
    fine.exact = Tolerance{0};
    fine.within = Tolerance{1.25};
    fine.range = {-full_scale(f), full_scale(f) - 1};
  }
  // File 2 holds coarser steps than file 1: it may be file 1 rounded or cut
  // to fewer bits, each sample less than one of its steps away, or with
  // dither added first, a couple of its steps.
  int t1 = 64;
  int t2 = 64;
  for (std::size_t c = 0; c < a.size() && !is_float(f.layout); ++c) {
    t1 = std::min(t1, trailing_zeros(a[c]));
    t2 = std::min(t2, trailing_zeros(b[c]));
  }
  const bool coarser = !is_float(f.layout) && t2 < 64 && t2 > t1 && f.bits - t2 >= 1;
  const double step2 = std::ldexp(1.0, coarser ? t2 : 0);
  Level coarse;
  coarse.within = Tolerance{step2 + 0.25};
  coarse.range = fine.range;
  Level dithered = coarse;
  dithered.within = Tolerance{2 * step2 + 0.25};
  dithered.noise_step = step2;

  std::vector<int> map;
  std::optional<Change> change = change_at(a, b, fine, map);
  bool requantized = false;
  if (!change && coarser) {
    change = change_at(a, b, coarse, map);
    if (!change) {
      change = change_at(a, b, dithered, map);
      relation.dithered = change.has_value();
    }
    requantized = change.has_value();
  }
  if (!change) {
    relation.unrelated = true;
    return relation;
  }
  for (std::size_t k = 0; k < map.size(); ++k) {
    if (map[k] != static_cast<int>(k)) {
      for (int j : map) relation.map.push_back(j + 1);
      break;
    }
  }
  relation.polarity_inverted = change->fit.g < 0;
  if (change->free_gain) relation.gain_db = rounded(20 * std::log10(std::abs(change->fit.g)), 100);
  if (change->free_offset) relation.dc_offset = significant(change->fit.v / full_scale(f), 7);
  const bool other_change =
      !relation.map.empty() || relation.polarity_inverted || relation.gain_db || relation.dc_offset;
  // Within the rounding of file 1 a coarser file 2 is file 1 cut short of its
  // last bits; a factor that leaves the last bits 0 is no requantization.
  if (requantized || (coarser && !other_change)) relation.bits = f.bits - t2;
  relation.unrelated = !other_change && !relation.bits;
  return relation;
}

}  // namespace

std::optional<SampleFormat> analysis_format(const FormatsAccepted& formats) {
  if (formats.file1.format_tag != formats.file2.format_tag) return std::nullopt;
  const WaveInfo& info = formats.held_info();
  const DecodedFormat* decoded = formats.decoded1;
  const std::optional<PcmLayout> layout = pcm_layout(info.format_tag, info.bits_per_sample);
  if (!layout || info.channels < 1) return std::nullopt;
  SampleFormat f{*layout, info.channels, is_float(*layout) ? 0 : 8 * pcm_sample_bytes(*layout),
                 formats.held_big_endian};
  if (decoded != nullptr && !is_float(*layout)) {
    // "int16", "int24": the bits the file itself holds; "int" alone varies.
    const std::string& kind = decoded->sample_kind;
    if (kind.size() > 3 && kind.compare(0, 3, "int") == 0) {
      const int bits = std::atoi(kind.c_str() + 3);
      if (bits >= 1 && bits <= f.bits) f.bits = bits;
    }
  }
  return f;
}

DifferenceAnalysis analyse_difference(const DifferenceFrames& frames, const ResyncFinding& finding,
                                      const SampleFormat& format) {
  DifferenceAnalysis out;
  out.integers = !is_float(format.layout);
  const std::int64_t fb = std::int64_t{format.channels} * pcm_sample_bytes(format.layout);
  const FileFrames files[2] = {{frames.files[0], fb}, {frames.files[1], fb}};
  const std::int64_t* at = frames.at;
  const std::int64_t held = std::min(files[0].end() - at[0], files[1].end() - at[1]);
  if (held < 0 || at[0] < frames.files[0].first_frame || at[1] < frames.files[1].first_frame) {
    return out;
  }

  if (finding.outcome == ResyncOutcome::not_found) {
    const std::int64_t n = std::min(held, reach_frames + match_frames);
    stretch_levels(out, files, at, n, format, false);
    if (n < match_frames || format.channels > relation_max_channels) return out;
    Channels a(static_cast<std::size_t>(format.channels));
    Channels b(a.size());
    const int sb = pcm_sample_bytes(format.layout);
    for (std::int64_t k = 0; k < n; ++k) {
      const unsigned char* p1 = files[0].frame(at[0] + k);
      const unsigned char* p2 = files[1].frame(at[1] + k);
      for (std::size_t c = 0; c < a.size(); ++c, p1 += sb, p2 += sb) {
        a[c].push_back(sample_value(p1, format));
        b[c].push_back(sample_value(p2, format));
      }
    }
    out.relation = relation_between(a, b, format);
    return out;
  }

  const std::int64_t corrupted = std::clamp<std::int64_t>(finding.corrupted, 0, held);
  const bool has_stretch = finding.outcome == ResyncOutcome::corrupted ||
                           finding.outcome == ResyncOutcome::corrupted_file1_dropped ||
                           finding.outcome == ResyncOutcome::corrupted_file2_dropped;
  stretch_levels(out, files, at, has_stretch ? corrupted : 0, format, has_stretch);
  if (finding.outcome == ResyncOutcome::corrupted) return out;
  // file1_dropped: file 1 lacks frames, so file 2 alone holds them.
  const bool file1_lacks = finding.outcome == ResyncOutcome::file1_dropped ||
                           finding.outcome == ResyncOutcome::corrupted_file1_dropped;
  const FileFrames& holder = files[file1_lacks ? 1 : 0];
  const std::int64_t p = at[file1_lacks ? 1 : 0] + (has_stretch ? corrupted : 0);
  const std::int64_t n =
      std::clamp<std::int64_t>(finding.dropped, 0, std::max<std::int64_t>(0, holder.end() - p));
  out.only_in_one = only_in_one(holder, p, n, format);
  return out;
}

}  // namespace wavtwin
