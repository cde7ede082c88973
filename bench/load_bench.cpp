// Loading a data chunk from a file in the page cache: the whole load as a
// run does it, against one fread into a fresh buffer.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/bench_data.h"
#include "engine/load_samples.h"
#include "wav/wav_header.h"

using namespace wavtwin;

namespace {

// This is 0x10000000 bytes, the size that the header below spells out low byte first as 0, 0, 0,
// 0x10; change both together.
constexpr std::int64_t data_bytes = std::int64_t{256} << 20;

// A 16-bit stereo WAV file of 256 MB of noise, removed at exit.
const std::string& wav_file() {
  // The first caller builds the file and later calls reuse it. Both benchmarks ask for the name
  // before their timed loop, so the building is not measured.
  static const std::string name = [] {
    std::string path = "/tmp/wavtwin-load-bench-XXXXXX";
    // mkstemp writes the chosen name over the X's in place, so path names the real file from here
    // on.
    const int fd = mkstemp(path.data());
    if (fd < 0) std::abort();
    // The fields are PCM, 2 channels, 44100 Hz, 176400 bytes a second, 4 bytes a frame and 16 bits
    // a sample.
    unsigned char header[44] = {'R', 'I', 'F',  'F',  0,   0,   0,    0,    'W', 'A', 'V',
                                'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,   1,   0,
                                2,   0,   0x44, 0xAC, 0,   0,   0x10, 0xB1, 2,   0,   4,
                                0,   16,  0,    'd',  'a', 't', 'a',  0,    0,   0,   0x10};
    const Bytes samples = noise(data_bytes / 4, 4, 3);
    if (write(fd, header, sizeof header) != sizeof header ||
        write(fd, samples.data(), samples.size()) != static_cast<ssize_t>(samples.size())) {
      std::abort();
    }
    close(fd);
    std::atexit([] { std::remove(wav_file().c_str()); });
    return path;
  }();
  return name;
}

void BM_load_samples(benchmark::State& bench) {
  const std::string& name = wav_file();
  for (auto _ : bench) {
    // Opening the file and giving up the buffer at the end of the body are both timed, as they are
    // in the fread case.
    Result<WavFile> wav = wav_open(name);
    if (!wav) std::abort();
    Result<SampleBuffer> buffer = load_samples(*wav);
    if (!buffer) std::abort();
    benchmark::DoNotOptimize(buffer->data());
  }
  bench.SetBytesProcessed(bench.iterations() * data_bytes);
}
BENCHMARK(BM_load_samples)->Iterations(8)->Unit(benchmark::kMillisecond);

void BM_fread_into_malloc(benchmark::State& bench) {
  const std::string& name = wav_file();
  for (auto _ : bench) {
    std::FILE* stream = std::fopen(name.c_str(), "rb");
    // Skips the 44 header bytes, so that both benchmarks read the same samples.
    if (stream == nullptr || std::fseek(stream, 44, SEEK_SET) != 0) std::abort();
    auto* bytes = static_cast<unsigned char*>(std::malloc(data_bytes));
    benchmark::DoNotOptimize(std::fread(bytes, 1, data_bytes, stream));
    std::free(bytes);
    std::fclose(stream);
  }
  bench.SetBytesProcessed(bench.iterations() * data_bytes);
}
BENCHMARK(BM_fread_into_malloc)->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace
