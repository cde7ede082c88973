// Writes the example pair that `make demo` compares: a few seconds of a small
// piano-like phrase (file 1, original.wav) and a copy that went through a
// faulty transfer (file 2, copy.wav). The copy lost a stretch, the original
// lost another (so each file holds samples the other lacks), a burst of
// samples was corrupted, and a corrupted burst was followed by a drop.
//
// Usage: make-example-pair OUTDIR

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "wav/byte_order.h"
#include "wav/wav_writer.h"

using namespace wavtwin;

namespace {

constexpr int sample_rate = 44100;
constexpr int channels = 2;
constexpr int frame_bytes = channels * 2;

using Frames = std::vector<std::int16_t>;  // interleaved left, right

// A phrase of decaying notes with a few harmonics and a little dither, so
// that no stretch of it repeats and every difference is found where it was
// made.
Frames phrase(double seconds) {
  const double notes[] = {261.63, 329.63, 392.00, 523.25, 493.88, 392.00, 440.00, 349.23};
  const double note_seconds = seconds / std::size(notes);
  const auto total = static_cast<std::size_t>(seconds * sample_rate);
  Frames out(total * channels);
  std::uint32_t dither = 12345;
  const double pi = std::acos(-1.0);
  for (std::size_t n = 0; n < total; ++n) {
    const double t = static_cast<double>(n) / sample_rate;
    const auto note = std::min<std::size_t>(static_cast<std::size_t>(t / note_seconds), 7);
    const double since = t - note * note_seconds;
    const double f = notes[note];
    const double envelope = std::exp(-3.0 * since) * std::min(1.0, since * 200.0);
    const double tone = std::sin(2 * pi * f * t) + 0.5 * std::sin(4 * pi * f * t) +
                        0.25 * std::sin(6 * pi * f * t) + 0.1 * std::sin(10 * pi * f * t);
    for (int c = 0; c < channels; ++c) {
      dither = dither * 1664525u + 1013904223u;
      const double noise = static_cast<double>(dither >> 28) - 7.5;
      const double pan = c == 0 ? 0.9 : 0.7;
      out[n * channels + c] = static_cast<std::int16_t>(9000.0 * pan * envelope * tone + noise);
    }
  }
  return out;
}

Frames silence(std::size_t frames) { return Frames(frames * channels, 0); }

Frames part(const Frames& source, std::size_t from, std::size_t to) {
  return Frames(source.begin() + static_cast<std::ptrdiff_t>(from * channels),
                source.begin() + static_cast<std::ptrdiff_t>(to * channels));
}

Frames garbled(Frames frames) {
  for (auto& sample : frames) sample = static_cast<std::int16_t>(sample ^ 0x2A55);
  return frames;
}

Frames joined(std::initializer_list<Frames> parts) {
  Frames out;
  for (const Frames& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

bool write_wav(const std::string& path, const Frames& frames) {
  const auto header = canonical_header(pcm_format(channels, sample_rate, 16),
                                       static_cast<std::uint32_t>(frames.size() * 2));

  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  bool ok = std::fwrite(header.data(), 1, header.size(), out) == header.size();
  for (const std::int16_t sample : frames) ok = ok && write_le16(sample, out) == 1;
  return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-example-pair OUTDIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const Frames music = phrase(4.0);
  const std::size_t end = music.size() / channels;

  // Frame numbers in the source phrase where each fault was made.
  const Frames original = joined({silence(2205), part(music, 0, 60000),
                                  // the original lost 35 frames that the copy kept
                                  part(music, 60035, end)});
  const Frames copy = joined({silence(1764), part(music, 0, 30000),
                              // the copy lost 120 frames
                              part(music, 30120, 100000),
                              // 7 frames garbled
                              garbled(part(music, 100000, 100007)), part(music, 100007, 140000),
                              // 3 frames garbled, then 40 frames lost
                              garbled(part(music, 140000, 140003)), part(music, 140043, end)});

  if (!write_wav(dir + "/original.wav", original) || !write_wav(dir + "/copy.wav", copy)) {
    std::fprintf(stderr, "make-example-pair: cannot write to %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
