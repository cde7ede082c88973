// Writes the seed corpora of the two fuzz targets from the same fixtures the
// tests build: every header shape the reader knows, small files of the other
// containers that --any-format reads (written by libsndfile itself), and
// pairs of small files that reach each outcome of the search.
//
// Usage: make-seed-corpus OUTDIR   (writes OUTDIR/wav_header, OUTDIR/comparison_run)

#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/two_inputs.h"
#include "tests/support/wav_fixture.h"

namespace {

// Sets only the samples. The other fields keep the fixture's defaults, so each seed built on this
// differs from the canonical one just where its caller changes something.
WavFixture stereo16(Bytes samples) {
  WavFixture wav;
  wav.samples = std::move(samples);
  return wav;
}

WavFixture with_format(std::uint16_t channels, std::uint16_t bits, Bytes samples) {
  WavFixture wav;
  wav.channels = channels;
  wav.bits_per_sample = bits;
  wav.samples = std::move(samples);
  return wav;
}

// The seed names become file names in write_all, so they must differ from one another and from the
// sound_ names that land in the same directory.
std::vector<std::pair<std::string, Bytes>> headers() {
  const Bytes body = noise(8, 4);
  WavFixture fmt18 = stereo16(body);
  fmt18.fmt_size = 18;
  WavFixture extensible = stereo16(body);
  extensible.fmt_size = 40;
  extensible.extension_size = 22;
  extensible.extension = Bytes(22, 7);
  WavFixture fmt20 = stereo16(body);
  fmt20.fmt_size = 20;
  fmt20.extension_size = 2;
  fmt20.extension = Bytes(2, 0);
  WavFixture list = stereo16(body);
  list.before_data = {{"LIST", Bytes(26, 'a')}};
  WavFixture odd = stereo16(body);
  // RIFF follows a chunk of odd size with a pad byte that the size does not count. The "fact"
  // chunk behind it shows whether a reader steps over that byte.
  odd.before_data = {{"odd ", Bytes(3, 1)}, {"fact", Bytes(4, 0)}};
  WavFixture unpadded = stereo16(body);
  unpadded.before_data = {{"odd ", Bytes(3, 1), false}};
  WavFixture long_data = stereo16(body);
  long_data.declared_data_size = 0xFFFFFFFF;
  WavFixture huge_chunk = stereo16(body);
  // The chunk holds 4 bytes but declares 0xFFFFFFF0, so adding that size to an offset of 16 or
  // more wraps in 32-bit arithmetic.
  huge_chunk.before_data = {{"JUNK", Bytes(4, 0), true, 0xFFFFFFF0}};
  WavFixture empty_data = stereo16({});
  WavFixture after = stereo16(body);
  after.after_data = {{"LIST", Bytes(4, 'b')}};

  Bytes riff_lower = wav_bytes(stereo16(body));
  riff_lower[0] = 'r';
  Bytes rifx = wav_bytes(stereo16(body));
  rifx[3] = 'X';
  Bytes junk_first = wav_bytes(stereo16(body));
  // Byte 12 lies right behind "RIFF", the size and "WAVE", so these ten bytes put a 2-byte JUNK
  // chunk ahead of the fmt chunk.
  junk_first.insert(junk_first.begin() + 12, {'J', 'U', 'N', 'K', 2, 0, 0, 0, 0, 0});
  Bytes no_data = wav_bytes(stereo16({}));
  // 12 bytes of RIFF header, 8 of chunk header and 16 of fmt body make 36, so the file ends where
  // the data chunk would begin. The "short" seed stops one byte earlier, inside the fmt chunk.
  no_data.resize(36);
  const Bytes canonical = wav_bytes(stereo16(body));

  return {
      {"canonical", canonical},
      {"fmt18", wav_bytes(fmt18)},
      {"extensible", wav_bytes(extensible)},
      {"fmt20", wav_bytes(fmt20)},
      {"list", wav_bytes(list)},
      {"odd_padded", wav_bytes(odd)},
      {"odd_unpadded", wav_bytes(unpadded)},
      {"long_data", wav_bytes(long_data)},
      {"huge_chunk", wav_bytes(huge_chunk)},
      {"empty_data", wav_bytes(empty_data)},
      {"chunk_after_data", wav_bytes(after)},
      {"riff_lower", riff_lower},
      {"rifx", rifx},
      {"junk_first", junk_first},
      {"no_data", no_data},
      {"short", slice(canonical, 0, 35)},
  };
}

// The slice offsets count bytes, so a cut must be a multiple of the frame size to drop whole
// frames: leaving out 200 to 240 removes 40 / 4 = 10 frames, and 200 to 212 removes 3. Only
// "partial_frame" cuts through a frame, by taking 3 bytes off the end.
std::vector<std::pair<std::string, Bytes>> pairs() {
  const std::size_t fb = 4;
  const Bytes a = noise(120, fb, 1);
  const Bytes b = noise(40, fb, 2);
  const Bytes silence(20 * fb, 0);
  // join_two stores the first file's length in two bytes, so x must stay within 65535 bytes for
  // split_two to find the boundary again.
  auto pair = [](const WavFixture& x, const WavFixture& y) {
    return join_two(wav_bytes(x), wav_bytes(y));
  };
  const WavFixture original = stereo16(a);
  const Bytes a8 = noise(300, 1, 3);
  // Six bytes a frame, so the cut from 60 to 72 in "stereo24" drops two frames after the tenth.
  const Bytes a24 = noise(100, 6, 4);
  WavFixture ext = stereo16(a);
  ext.fmt_size = 40;
  ext.extension_size = 22;
  ext.extension = Bytes(22, 0);

  return {
      {"same", pair(original, original)},
      {"drop_in_1", pair(stereo16(cat({slice(a, 0, 200), slice(a, 240, a.size())})), original)},
      {"drop_in_2", pair(original, stereo16(cat({slice(a, 0, 200), slice(a, 212, a.size())})))},
      {"corrupted", pair(original, stereo16(corrupt(a, 100, 140)))},
      {"corrupted_then_drop",
       pair(original, stereo16(cat({slice(a, 0, 100), b, slice(a, 180, a.size())})))},
      {"no_match", pair(original, stereo16(cat({slice(a, 0, 100), noise(100, fb, 5)})))},
      {"silence", pair(stereo16(cat({silence, a})), original)},
      {"all_silent", pair(stereo16(silence), original)},
      {"longer", pair(original, stereo16(cat({a, b})))},
      {"partial_frame", pair(stereo16(slice(a, 0, a.size() - 3)), original)},
      {"mono8", pair(with_format(1, 8, a8), with_format(1, 8, corrupt(a8, 50, 53)))},
      {"stereo24", pair(with_format(2, 24, a24),
                        with_format(2, 24, cat({slice(a24, 0, 60), slice(a24, 72, a24.size())})))},
      {"mono12", pair(with_format(1, 12, a8), with_format(1, 12, a8))},
      {"mono4", pair(with_format(1, 4, a8), with_format(1, 4, a8))},
      {"rates_differ", pair(original,
                            [&] {
                              WavFixture w = original;
                              w.sample_rate = 48000;
                              return w;
                            }())},
      {"not_plain", pair(original, ext)},
      {"data_declared_long", pair(original,
                                  [&] {
                                    WavFixture w = original;
                                    w.declared_data_size = 0xFFFFFFFF;
                                    return w;
                                  }())},
      {"first_empty", join_two({}, wav_bytes(original))},
  };
}

// A short noise in each container and encoding, through a file, since that
// is where libsndfile writes.
std::vector<std::pair<std::string, Bytes>> sound_files(const std::filesystem::path& scratch) {
  const std::pair<const char*, int> formats[] = {
      {"flac16", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
      {"flac24", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
      {"aiff24", SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
      {"aiff8", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8},
      {"caf_float", SF_FORMAT_CAF | SF_FORMAT_FLOAT},
      {"caf_alac", SF_FORMAT_CAF | SF_FORMAT_ALAC_16},
      {"w64_16", SF_FORMAT_W64 | SF_FORMAT_PCM_16},
      {"rf64_16", SF_FORMAT_RF64 | SF_FORMAT_PCM_16},
      {"wavex_24", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24},
      {"wav_double", SF_FORMAT_WAV | SF_FORMAT_DOUBLE},
      {"au_16", SF_FORMAT_AU | SF_FORMAT_PCM_16},
  };
  const Bytes body = noise(64, 8);
  std::vector<int> samples(body.size() / 4);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // libsndfile takes an int as a full-scale 32-bit sample and keeps its upper bits for narrower
    // encodings, so the noise fills the top two bytes: 0x12 and 0x34 give 0x12340000, stored in a
    // 16-bit file as 0x1234. The shift is unsigned because a byte of 0x80 or more would reach an
    // int's sign bit.
    samples[i] = static_cast<int>(static_cast<unsigned>(body[4 * i]) << 24 |
                                  static_cast<unsigned>(body[4 * i + 1]) << 16);
  }
  std::vector<std::pair<std::string, Bytes>> seeds;
  const std::filesystem::path path = scratch / "sound-seed";
  for (const auto& [name, format] : formats) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = format;
    SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &info);
    // A format that the installed libsndfile cannot write gets no seed; the others are still made.
    if (sf == nullptr) continue;
    // The count is in frames, and two interleaved channels take two ints a frame.
    sf_writef_int(sf, samples.data(), static_cast<sf_count_t>(samples.size() / 2));
    // Closing completes the header and flushes the data, so the file can be read back only after
    // this.
    sf_close(sf);
    std::ifstream in(path, std::ios::binary);
    seeds.emplace_back(std::string("sound_") + name,
                       Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }
  std::filesystem::remove(path);
  return seeds;
}

void write_all(const std::filesystem::path& dir,
               const std::vector<std::pair<std::string, Bytes>>& seeds) {
  std::filesystem::create_directories(dir);
  for (const auto& [name, bytes] : seeds) {
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-seed-corpus OUTDIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  write_all(out / "wav_header", headers());
  // sound_files puts its scratch file in out, which may not exist until the call above has created
  // it along with wav_header, so this call must come second.
  write_all(out / "wav_header", sound_files(out));
  write_all(out / "comparison_run", pairs());
  return 0;
}
