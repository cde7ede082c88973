// wavtwin-cli --recursive --any-format, which libsndfile gives the Linux
// build alone: the other containers it reads paired as WAV files are.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/cli/recursive/folder_trees.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;

namespace {

const Bytes original = noise(2000, 4, 7);
const Bytes dropped = cat({slice(original, 0, 4000), slice(original, 4040, original.size())});

// 16-bit stereo samples in another container, as libsndfile writes it.
Bytes sound_file(const fs::path& scratch, int format, const Bytes& samples) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = format | SF_FORMAT_PCM_16;
  const fs::path path = scratch / "written";
  SNDFILE* sf = sf_open(path.string().c_str(), SFM_WRITE, &info);
  if (sf == nullptr) return {};
  std::vector<short> values(samples.size() / 2);
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = static_cast<short>(samples[2 * i] | samples[2 * i + 1] << 8);
  }
  sf_writef_short(sf, values.data(), static_cast<sf_count_t>(values.size() / 2));
  sf_close(sf);
  std::ifstream in(path, std::ios::binary);
  const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  in.close();
  fs::remove(path);
  return bytes;
}

// With --any-format the other containers are recordings too, paired by the
// same path and compared by their samples; without it only WAV files are.
TEST(FolderMode, AnyFormatPairsTheOtherContainersToo) {
  TempDir dir;
  const Bytes flac = sound_file(dir.path(), SF_FORMAT_FLAC, original);
  const Bytes flac_dropped = sound_file(dir.path(), SF_FORMAT_FLAC, dropped);
  const Bytes aiff = sound_file(dir.path(), SF_FORMAT_AIFF, original);
  ASSERT_FALSE(flac.empty() || flac_dropped.empty() || aiff.empty());
  const Tree common = {{"old.wav", recording(original)},
                       {"take.AIFF", aiff},
                       {"song.mp3", Bytes{'I', 'D', '3'}}};  // lossy: not a recording
  Tree one = common;
  Tree two = common;
  one["take.flac"] = flac;
  two["take.flac"] = flac_dropped;
  write_tree(dir.path() / "1", one);
  write_tree(dir.path() / "2", two);
  const std::string root1 = (dir.path() / "1").string();
  const std::string root2 = (dir.path() / "2").string();

  const ProcessResult any = run_cli({"-r", "-a", root1, root2});
  EXPECT_EQ(any.out,
            "same      old.wav\n"
            "same      take.AIFF\n"
            "differ    take.flac  differences 1, dropped 10, not compared 0\n"
            "total     pairs 3: same 2, differ 1, trouble 0; only in 1: 0, only in 2: 0, "
            "skipped 0, walk trouble 0; checksum failed 0; "
            "0.00 hours of audio compared\n");
  EXPECT_EQ(any.exit_status, 1);

  const ProcessResult wav_only = run_cli({"-r", root1, root2});
  EXPECT_EQ(wav_only.out,
            "same      old.wav\n"
            "total     pairs 1: same 1, differ 0, trouble 0; only in 1: 0, only in 2: 0, "
            "skipped 0, walk trouble 0; 0.00 hours of audio compared\n");
  EXPECT_EQ(wav_only.exit_status, 0);
}

}  // namespace
