#include "report/difference_analysis.h"

#include <algorithm>
#include <bit>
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
// floats as they are, a NaN or an infinity as 0, which no level can hold.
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
    return std::isfinite(value) ? value : 0.0;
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
  std::vector<char> zero1(channels, 1);
  std::vector<char> zero2(channels, 1);
  std::vector<double> peak(channels, 0.0);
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
      peak[c] = std::max(peak[c], std::abs(v1 - v2));
    }
  }
  bool all_zero1 = true;
  bool all_zero2 = true;
  for (std::size_t c = 0; c < channels; ++c) {
    out.peak_difference.push_back(differs[c] ? std::optional(peak[c]) : std::nullopt);
    out.peak_dbfs.push_back(differs[c] ? dbfs(peak[c], f) : std::nullopt);
    if (!differs[c]) continue;
    out.channels_differing.push_back(static_cast<int>(c) + 1);
    all_zero1 = all_zero1 && zero1[c];
    all_zero2 = all_zero2 && zero2[c];
  }
  if (!with_kind) return;
  out.kind = StretchKind::other;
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
      peak[c] = std::max(peak[c], std::abs(v));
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

// How far a sample of file 2 may lie from the change applied to file 1's:
// a step of the samples' rounding (and a quarter more for factors that are
// fitted), or for floats a few units in the last place of the values.
struct Tolerance {
  double step;
  double relative;

  double bound(double b, double ga, double v) const {
    return step + relative * (std::abs(b) + std::abs(ga) + std::abs(v));
  }
};

struct Fit {
  double g;
  double v;
};

using Channels = std::vector<std::vector<double>>;

bool fits(const std::vector<double>& a, const std::vector<double>& b, Fit fit,
          const Tolerance& tol) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    const double ga = fit.g * a[i];
    if (std::abs(b[i] - ga - fit.v) > tol.bound(b[i], ga, fit.v)) return false;
  }
  return true;
}

// Least squares of b against g * a + v over all pairs of columns; empty
// when a holds one value only.
std::optional<Fit> least_squares(const std::vector<const std::vector<double>*>& as,
                                 const std::vector<const std::vector<double>*>& bs) {
  double sa = 0;
  double sb = 0;
  double count = 0;
  for (std::size_t c = 0; c < as.size(); ++c) {
    for (std::size_t i = 0; i < as[c]->size(); ++i) {
      sa += (*as[c])[i];
      sb += (*bs[c])[i];
    }
    count += static_cast<double>(as[c]->size());
  }
  const double ma = sa / count;
  const double mb = sb / count;
  double saa = 0;
  double sab = 0;
  for (std::size_t c = 0; c < as.size(); ++c) {
    for (std::size_t i = 0; i < as[c]->size(); ++i) {
      const double da = (*as[c])[i] - ma;
      saa += da * da;
      sab += da * ((*bs[c])[i] - mb);
    }
  }
  if (!(saa > 0)) return std::nullopt;
  const double g = sab / saa;
  return Fit{g, mb - g * ma};
}

bool constant(const std::vector<double>& x, const Tolerance& tol) {
  const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
  return *hi - *lo <= tol.bound(*hi, 0, 0);
}

// Whether file 2's channel of samples b is file 1's channel a under some
// factor and offset.
bool related(const std::vector<double>& a, const std::vector<double>& b, const Tolerance& tol) {
  const std::optional<Fit> fit = least_squares({&a}, {&b});
  if (!fit) return constant(b, tol);
  // A factor that flattens a into a constant says b is silence, not a.
  return !constant(b, tol) && fits(a, b, *fit, tol);
}

// File 2's channel k as file 1's channel map[k] (0-based), each channel
// kept in place where it fits.
std::optional<std::vector<int>> channel_map(const Channels& a, const Channels& b,
                                            const Tolerance& tol) {
  const std::size_t n = a.size();
  std::vector<int> map(n, -1);
  std::vector<char> used(n, 0);
  for (std::size_t k = 0; k < n; ++k) {
    if (related(a[k], b[k], tol)) {
      map[k] = static_cast<int>(k);
      used[k] = 1;
    }
  }
  for (std::size_t k = 0; k < n; ++k) {
    for (std::size_t j = 0; j < n && map[k] < 0; ++j) {
      if (used[j] || !related(a[j], b[k], tol)) continue;
      map[k] = static_cast<int>(j);
      used[j] = 1;
    }
    if (map[k] < 0) return std::nullopt;
  }
  return map;
}

struct Change {
  Fit fit;
  bool free_gain;
  bool free_offset;
};

// One factor and one offset for every channel: the plainest that fits, a
// sign alone before a fitted factor, no offset before a fitted one.
std::optional<Change> common_change(const Channels& a, const Channels& b,
                                    const std::vector<int>& map, const Tolerance& tol) {
  std::vector<const std::vector<double>*> as;
  std::vector<const std::vector<double>*> bs;
  for (std::size_t k = 0; k < b.size(); ++k) {
    as.push_back(&a[static_cast<std::size_t>(map[k])]);
    bs.push_back(&b[k]);
  }
  const auto all_fit = [&](Fit fit) {
    for (std::size_t k = 0; k < as.size(); ++k) {
      if (!fits(*as[k], *bs[k], fit, tol)) return false;
    }
    return true;
  };
  const std::optional<Fit> full = least_squares(as, bs);
  const double sign = full && full->g < 0 ? -1.0 : 1.0;
  double offset = 0;
  double saa = 0;
  double sab = 0;
  double count = 0;
  for (std::size_t k = 0; k < as.size(); ++k) {
    for (std::size_t i = 0; i < as[k]->size(); ++i) {
      offset += (*bs[k])[i] - sign * (*as[k])[i];
      saa += (*as[k])[i] * (*as[k])[i];
      sab += (*as[k])[i] * (*bs[k])[i];
    }
    count += static_cast<double>(as[k]->size());
  }
  if (all_fit({sign, 0})) return Change{{sign, 0}, false, false};
  if (all_fit({sign, offset / count})) return Change{{sign, offset / count}, false, true};
  if (saa > 0 && all_fit({sab / saa, 0})) return Change{{sab / saa, 0}, true, false};
  if (full && all_fit(*full)) return Change{*full, true, true};
  return std::nullopt;
}

int trailing_zeros(const std::vector<double>& values) {
  int fewest = 64;
  for (double v : values) {
    const auto word = static_cast<std::uint64_t>(std::llround(v));
    if (word != 0) fewest = std::min(fewest, std::countr_zero(word));
  }
  return fewest;
}

std::optional<Relation> relation_between(const Channels& a, const Channels& b,
                                         const SampleFormat& f) {
  Tolerance fine{1.25, 0};
  if (f.layout == PcmLayout::float32) fine = {0x1p-140, 0x1p-22};
  if (f.layout == PcmLayout::float64) fine = {0x1p-1000, 0x1p-50};
  // File 2 holds coarser steps than file 1: it may be file 1 rounded or cut
  // to fewer bits, each sample less than one of its steps away.
  int t1 = 64;
  int t2 = 64;
  for (std::size_t c = 0; c < a.size() && !is_float(f.layout); ++c) {
    t1 = std::min(t1, trailing_zeros(a[c]));
    t2 = std::min(t2, trailing_zeros(b[c]));
  }
  const bool coarser = !is_float(f.layout) && t2 < 64 && t2 > t1 && f.bits - t2 >= 1;
  const Tolerance coarse{std::ldexp(1.0, t2) + 0.25, 0};

  Relation relation;
  std::optional<Change> change;
  std::optional<std::vector<int>> map = channel_map(a, b, fine);
  if (map) change = common_change(a, b, *map, fine);
  bool requantized = false;
  if (!change && coarser) {
    map = channel_map(a, b, coarse);
    if (map) change = common_change(a, b, *map, coarse);
    requantized = change.has_value();
  }
  if (!change) {
    relation.unrelated = true;
    return relation;
  }
  for (std::size_t k = 0; k < map->size(); ++k) {
    if ((*map)[k] != static_cast<int>(k)) {
      relation.map.clear();
      for (int j : *map) relation.map.push_back(j + 1);
      break;
    }
  }
  relation.polarity_inverted = change->fit.g < 0;
  if (change->free_gain) relation.gain_db = rounded(20 * std::log10(std::abs(change->fit.g)), 100);
  if (change->free_offset) relation.dc_offset = rounded(change->fit.v / full_scale(f), 1e7);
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
