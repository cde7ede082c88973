// make-bench-pair: writes the pairs of 16-bit stereo WAV files that the speed
// measurements run on. The audio is a pair of drifting tones under a little
// noise, so that no stretch of it repeats and a search agrees only where the
// pair was made to agree.
//
//   make-bench-pair identical SECONDS A.wav B.wav
//   make-bench-pair differences SECONDS EACH A.wav B.wav
//   make-bench-pair unresolvable SECONDS A.wav B.wav

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "wav/wav_writer.h"

using namespace wavtwin;

namespace {

constexpr std::uint32_t sample_rate = 44100;
constexpr std::uint32_t frame_bytes = 4;

struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 16;
  }
  std::uint64_t below(std::uint64_t limit) { return next() % limit; }
};

// Two slowly drifting tones and a little noise, as 16-bit stereo frames.
class Music {
 public:
  explicit Music(std::uint64_t seed) : noise_{seed} {}

  void frames(unsigned char* out, std::uint64_t count) {
    for (std::uint64_t f = 0; f < count; ++f) {
      rotate(re1_, im1_, c1_, s1_);
      rotate(re2_, im2_, c2_, s2_);
      const double left = 9000 * re1_ + 5000 * re2_ + noise();
      const double right = 7000 * im1_ + 6000 * re2_ + noise();
      put(out + f * frame_bytes, left);
      put(out + f * frame_bytes + 2, right);
      if (++since_drift_ == sample_rate / 10) drift();
    }
  }

 private:
  static void rotate(double& re, double& im, double c, double s) {
    const double r = re * c - im * s;
    im = re * s + im * c;
    re = r;
  }
  double noise() { return static_cast<double>(noise_.below(401)) - 200; }
  static void put(unsigned char* at, double value) {
    const auto sample = static_cast<std::int16_t>(std::lround(value));
    const auto bits = static_cast<std::uint16_t>(sample);
    at[0] = static_cast<unsigned char>(bits & 0xFF);
    at[1] = static_cast<unsigned char>(bits >> 8);
  }
  // New pitches every tenth of a second; the phase carries on, so there is
  // no click, and the oscillators are renormalised against rounding drift.
  void drift() {
    since_drift_ = 0;
    set_pitch(c1_, s1_, 220 + static_cast<double>(noise_.below(440)));
    set_pitch(c2_, s2_, 330 + static_cast<double>(noise_.below(660)));
    const double n1 = std::hypot(re1_, im1_);
    re1_ /= n1;
    im1_ /= n1;
    const double n2 = std::hypot(re2_, im2_);
    re2_ /= n2;
    im2_ /= n2;
  }
  static void set_pitch(double& c, double& s, double hz) {
    const double step = 2 * M_PI * hz / sample_rate;
    c = std::cos(step);
    s = std::sin(step);
  }

  Random noise_;
  double re1_ = 1, im1_ = 0, c1_ = 1, s1_ = 0;
  double re2_ = 1, im2_ = 0, c2_ = 1, s2_ = 0;
  std::uint32_t since_drift_ = sample_rate / 10 - 1;
};

class WavWriter {
 public:
  WavWriter(const std::string& name, std::uint64_t frames) : name_(name) {
    file_ = std::fopen(name.c_str(), "wb");
    if (file_ == nullptr) fail("cannot create " + name);
    const std::uint64_t data = frames * frame_bytes;
    if (data > 0xFFFFFFFFull - 36) fail("too long for a WAV file");
    const auto header =
        canonical_header(pcm_format(2, sample_rate, 16), static_cast<std::uint32_t>(data));
    write(header.data(), header.size());
  }
  ~WavWriter() {
    if (std::fclose(file_) != 0) fail("cannot write " + name_);
  }
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  void write(const unsigned char* bytes, std::size_t count) {
    if (std::fwrite(bytes, 1, count, file_) != count) fail("cannot write " + name_);
  }

  [[noreturn]] static void fail(const std::string& why) {
    std::fprintf(stderr, "make-bench-pair: %s\n", why.c_str());
    std::exit(2);
  }

 private:
  std::string name_;
  std::FILE* file_;
};

std::vector<unsigned char> music(std::uint64_t frames, std::uint64_t seed) {
  std::vector<unsigned char> out(frames * frame_bytes);
  Music(seed).frames(out.data(), frames);
  return out;
}

// Frames that differ from `original` in every byte, so that a corrupted
// stretch is exactly as long as it was made.
std::vector<unsigned char> garbled(const unsigned char* original, std::uint64_t frames,
                                   Random& random) {
  std::vector<unsigned char> out(frames * frame_bytes);
  for (std::size_t b = 0; b < out.size(); ++b) {
    out[b] = static_cast<unsigned char>(original[b] ^ (1 + random.below(255)));
  }
  return out;
}

void identical(std::uint64_t frames, const std::string& a, const std::string& b) {
  WavWriter one(a, frames);
  WavWriter two(b, frames);
  Music source(1);
  std::vector<unsigned char> block(std::size_t{1} << 20);
  for (std::uint64_t done = 0; done < frames;) {
    const std::uint64_t count = std::min<std::uint64_t>(frames - done, block.size() / frame_bytes);
    source.frames(block.data(), count);
    one.write(block.data(), count * frame_bytes);
    two.write(block.data(), count * frame_bytes);
    done += count;
  }
}

// `each` differences of each kind, evenly spread: a drop (file 1's and file
// 2's in turn), a corrupted stretch, and a corrupted stretch followed by a
// drop. Lengths are random: 1 to 64 frames corrupted, 1 to 256 dropped.
void differences(std::uint64_t frames, std::uint64_t each, const std::string& a,
                 const std::string& b) {
  const std::vector<unsigned char> original = music(frames, 2);
  const std::uint64_t events = 3 * each;
  const std::uint64_t spacing = frames / (events + 1);
  if (spacing < 2 * 256 + 64 + 32) WavWriter::fail("too many differences for that length");

  std::vector<unsigned char> copy;
  copy.reserve(original.size() + events * 256 * frame_bytes);
  Random random{7};
  const unsigned char* at = original.data();
  auto keep = [&](std::uint64_t count) {
    copy.insert(copy.end(), at, at + count * frame_bytes);
    at += count * frame_bytes;
  };
  auto corrupt = [&](std::uint64_t count) {
    const std::vector<unsigned char> bad = garbled(at, count, random);
    copy.insert(copy.end(), bad.begin(), bad.end());
    at += count * frame_bytes;
  };
  // File 2 either lacks frames of file 1, or holds frames that file 1 lacks.
  auto drop = [&](std::uint64_t count, bool in_file2) {
    if (in_file2) {
      at += count * frame_bytes;
    } else {
      const std::vector<unsigned char> extra = music(count, random.next());
      copy.insert(copy.end(), extra.begin(), extra.end());
    }
  };
  for (std::uint64_t e = 0; e < events; ++e) {
    keep(spacing - 256 - 64);
    const bool in_file2 = (e / 3) % 2 == 1;
    switch (e % 3) {
      case 0: drop(1 + random.below(256), in_file2); break;
      case 1: corrupt(1 + random.below(64)); break;
      case 2:
        corrupt(1 + random.below(64));
        drop(1 + random.below(256), in_file2);
        break;
    }
    const std::uint64_t used = static_cast<std::uint64_t>(at - original.data()) / frame_bytes;
    const std::uint64_t next = (e + 1) * spacing;
    if (used < next) keep(next - used);
  }
  keep(frames - static_cast<std::uint64_t>(at - original.data()) / frame_bytes);

  WavWriter(a, frames).write(original.data(), original.size());
  WavWriter(b, copy.size() / frame_bytes).write(copy.data(), copy.size());
}

// Agreement for the first second, then data that never agrees again, with
// far more than the search's reach left in both files.
void unresolvable(std::uint64_t frames, const std::string& a, const std::string& b) {
  const std::uint64_t same = sample_rate;
  if (frames < same + 40000) WavWriter::fail("too short for a search at full reach");
  const std::vector<unsigned char> one = music(frames, 3);
  std::vector<unsigned char> two = one;
  const std::vector<unsigned char> other = music(frames - same, 4);
  std::copy(other.begin(), other.end(),
            two.begin() + static_cast<std::ptrdiff_t>(same * frame_bytes));
  WavWriter(a, frames).write(one.data(), one.size());
  WavWriter(b, frames).write(two.data(), two.size());
}

std::uint64_t number(const char* text) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(value >= 0))
    WavWriter::fail(std::string("not a number: ") + text);
  return static_cast<std::uint64_t>(value);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc > 1 ? argv[1] : "";
  if (kind == "identical" && argc == 5) {
    identical(number(argv[2]) * sample_rate, argv[3], argv[4]);
  } else if (kind == "differences" && argc == 6) {
    differences(number(argv[2]) * sample_rate, number(argv[3]), argv[4], argv[5]);
  } else if (kind == "unresolvable" && argc == 5) {
    unresolvable(number(argv[2]) * sample_rate, argv[3], argv[4]);
  } else {
    std::fprintf(stderr,
                 "usage: make-bench-pair identical SECONDS A.wav B.wav\n"
                 "       make-bench-pair differences SECONDS EACH A.wav B.wav\n"
                 "       make-bench-pair unresolvable SECONDS A.wav B.wav\n");
    return 2;
  }
  return 0;
}
