/*
 * Builds pairs of WAV files whose differences are known in advance, and loads the schema their
 * reports are held to. write_pair copies one clean stream into both files and departs from it at
 * each planned fault, so the plan itself tells where the files differ. The example pair comes from
 * a separate program instead.
 */
#include "tests/report/report_fixtures.h"

#include <stdexcept>

#include "tests/support/process.h"

namespace {

Bytes zeros(std::size_t frames, std::size_t fb) { return Bytes(frames * fb, 0); }

}  // namespace

PairFiles write_pair(const TempDir& dir, const PairPlan& plan) {
  const std::size_t fb = std::size_t{plan.channels} * plan.bits_per_sample / 8;
  const Bytes clean = noise(plan.frames, fb, 7);
  const Bytes extra = noise(plan.frames, fb, 99);  // frames that only one file holds
  Bytes one = zeros(plan.silence1, fb);
  Bytes two = zeros(plan.silence2, fb);
  // The next clean frame that both files have yet to receive; the faults must ascend, or the copy
  // up to f.at would run backwards.
  std::size_t from = 0;
  std::size_t extra_at = 0;
  // Appended in place: a pair with thousands of faults stays linear to build.
  const auto append = [](Bytes& to, const Bytes& source, std::size_t a, std::size_t b) {
    to.insert(to.end(), source.begin() + static_cast<std::ptrdiff_t>(a),
              source.begin() + static_cast<std::ptrdiff_t>(b));
  };
  const auto take = [&](Bytes& to, std::size_t a, std::size_t b) {
    append(to, clean, a * fb, b * fb);
  };
  // Takes fresh frames for each drop, so no two drops share content. All drops together must fit
  // in plan.frames, the length of the extra stream.
  const auto add_extra = [&](Bytes& to, std::size_t n) {
    append(to, extra, extra_at * fb, (extra_at + n) * fb);
    extra_at += n;
  };
  for (const Fault& f : plan.faults) {
    take(one, from, f.at);
    take(two, from, f.at);
    using K = Fault::Kind;
    // A drop uses up no clean frames. With at 100, corrupted 10 and dropped 20, copying resumes at
    // 110 and one file has 20 extra frames before that.
    std::size_t resume = f.at;
    if (f.kind == K::corrupt || f.kind == K::corrupt_then_file1_lacks ||
        f.kind == K::corrupt_then_file2_lacks) {
      take(one, f.at, f.at + f.corrupted);
      const Bytes garbled =
          corrupt(slice(clean, f.at * fb, (f.at + f.corrupted) * fb), 0, f.corrupted * fb);
      two.insert(two.end(), garbled.begin(), garbled.end());
      resume = f.at + f.corrupted;
    }
    if (f.kind == K::file1_lacks || f.kind == K::corrupt_then_file1_lacks) {
      add_extra(two, f.dropped);
    }
    if (f.kind == K::file2_lacks || f.kind == K::corrupt_then_file2_lacks) {
      add_extra(one, f.dropped);
    }
    from = resume;
  }
  take(one, from, plan.frames);
  take(two, from, plan.frames);
  // The cut counts leading silence too, and min() keeps resize from lengthening a shorter file
  // with zeros.
  if (plan.cut_file2_to > 0) two.resize(std::min(two.size(), plan.cut_file2_to * fb));

  WavFixture wav;
  wav.channels = plan.channels;
  wav.bits_per_sample = plan.bits_per_sample;
  wav.format_tag = plan.format_tag;
  wav.samples = one;
  PairFiles files;
  files.file1 = dir.write("one.wav", wav);
  wav.samples = two;
  files.file2 = dir.write("two.wav", wav);
  return files;
}

PairFiles write_example_pair(const TempDir& dir) {
  const ProcessResult made = run_process({MAKE_EXAMPLE_PAIR_PATH, dir.path().string()});
  if (made.exit_status != 0) throw std::runtime_error("make-example-pair failed: " + made.err);
  return {(dir.path() / "original.wav").string(), (dir.path() / "copy.wav").string()};
}

const nlohmann::json& report_schema() {
  // Parsed on the first call and kept, so the returned reference stays valid for later callers.
  static const nlohmann::json schema = nlohmann::json::parse(read_file(REPORT_SCHEMA_PATH));
  return schema;
}
