/*
 * Writes a fixed set of WAV files into a folder, with a pairs.txt that repeats the case table. The
 * table names files without their folder and write_window_pairs() creates them, so a case with a
 * new file needs a change in both places.
 */
#include "tests/app_win32/window_pairs.h"

#include <cstdio>
#include <stdexcept>

#include "platform/win32/utf16.h"
#include "tests/support/wav_fixture.h"

using namespace wavtwin;

namespace {

constexpr std::size_t frame = 4;

void write_file(const std::wstring& path, const Bytes& bytes) {
  FILE* f = _wfopen(path.c_str(), L"wb");
  if (f == nullptr) throw std::runtime_error("cannot write " + utf8_from_utf16(path));
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

WavFixture stereo(Bytes samples) { return stereo16(std::move(samples)); }

}  // namespace

// missing.wav is deliberately not written below, and no_file_given leaves the first name empty.
// Names are UTF-8.
std::vector<WindowPairCase> window_pair_cases() {
  return {
      {"identical", "original.wav", "same.wav"},
      {"drop", "original.wav", "dropped.wav"},
      {"corruption", "original.wav", "corrupted.wav"},
      {"drop_and_corruption", "original.wav", "damaged.wav"},
      {"cut_copy", "original.wav", "cut.wav"},
      {"cut_short_on_disk", "original.wav", "truncated.wav"},
      {"missing_file", "original.wav", "missing.wav"},
      {"no_file_given", "", "original.wav"},
      {"bad_format", "original.wav", "mono.wav"},
      {"not_a_wav", "not-a-wav.wav", "original.wav"},
      {"name_outside_shift_jis", "\xC3\xA4\xED\x95\x9C\xF0\x9F\x98\x80.wav", "dropped.wav"},
  };
}

// The folder must exist already, since opening a file does not create it; a file that cannot be
// opened throws.
void write_window_pairs(const std::wstring& folder) {
  const Bytes sound = noise(6000, frame, 11);
  const Bytes silence(40 * frame, 0);
  const Bytes original = cat({silence, sound});
  // Thirty frames, 1500 to 1529, are left out of the original's 6040, which leaves 6010.
  const Bytes dropped =
      cat({slice(original, 0, 1500 * frame), slice(original, 1530 * frame, original.size())});
  const Bytes corrupted = corrupt(original, 3000 * frame, 3005 * frame);
  // Frame 4000 here is frame 4030 of the original, because the drop comes before it.
  const Bytes damaged = corrupt(dropped, 4000 * frame, 4003 * frame);
  // Ends 1540 frames before the original does, with a header that fits its shorter length.
  const Bytes cut = slice(original, 0, 4500 * frame);

  // Converting to UTF-16 lets the name outside Shift-JIS reach the disk whatever the code page.
  const auto at = [&folder](const char* name) { return folder + L"\\" + utf16_from_utf8(name); };
  write_file(at("original.wav"), wav_bytes(stereo(original)));
  write_file(at("same.wav"), wav_bytes(stereo(original)));
  write_file(at("dropped.wav"), wav_bytes(stereo(dropped)));
  write_file(at("corrupted.wav"), wav_bytes(stereo(corrupted)));
  write_file(at("damaged.wav"), wav_bytes(stereo(damaged)));
  write_file(at("cut.wav"), wav_bytes(stereo(cut)));
  // A copy that stopped part-way: the header still promises every byte.
  const Bytes whole = wav_bytes(stereo(original));
  write_file(at("truncated.wav"), slice(whole, 0, whole.size() / 2));
  WavFixture mono = stereo(slice(original, 0, 2000 * frame));
  // The sample bytes stay as they were; only the channel count differs from a stereo file.
  mono.channels = 1;
  write_file(at("mono.wav"), wav_bytes(mono));
  write_file(at("not-a-wav.wav"), Bytes{'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', '\n'});
  write_file(at("\xC3\xA4\xED\x95\x9C\xF0\x9F\x98\x80.wav"), wav_bytes(stereo(original)));

  FILE* list = _wfopen(at("pairs.txt").c_str(), L"wb");
  if (list == nullptr) throw std::runtime_error("cannot write pairs.txt");
  // An empty name still keeps its tabs, so the no_file_given line has two in a row and a reader
  // must not merge them.
  for (const WindowPairCase& c : window_pair_cases())
    std::fprintf(list, "%s\t%s\t%s\n", c.name.c_str(), c.file1.c_str(), c.file2.c_str());
  std::fclose(list);
}
