#include "engine/load_pair.h"

#include <system_error>
#include <thread>
#include <utility>

#include "engine/load_samples.h"

namespace wavtwin {

namespace {

// A read into reserved memory on a thread of its own, joined before the
// buffer is used or released. Where no thread can be had, the read is done
// by wait() on the caller's thread.
class ReadOnThread {
 public:
  ReadOnThread(WaveInfo& info, SampleBuffer& buffer) : info_(info), buffer_(buffer) {
    try {
      thread_ = std::thread([this] { read_ = read_into(info_, buffer_); });
    } catch (const std::system_error&) {
    }
  }
  ReadOnThread(const ReadOnThread&) = delete;
  ReadOnThread& operator=(const ReadOnThread&) = delete;
  ~ReadOnThread() { wait(); }

  // True when every byte asked for was read or the file ended first; false
  // when a read failed.
  bool wait() {
    if (done_) return read_;
    if (thread_.joinable()) {
      thread_.join();
    } else {
      read_ = read_into(info_, buffer_);
    }
    done_ = true;
    return read_;
  }

 private:
  WaveInfo& info_;
  SampleBuffer& buffer_;
  std::thread thread_;
  bool read_ = false;
  bool done_ = false;
};

std::int64_t frames_in(const SampleBuffer& samples, std::int64_t frame_bytes) {
  return static_cast<std::int64_t>(samples.size()) / frame_bytes;
}

}  // namespace

bool load_pair(WaveInfo& info1, const std::string& name1, WaveInfo& info2, const std::string& name2,
               std::int64_t frame_bytes, RunSink& sink, LoadedPair& loaded) {
  sink.load_started({1});

  // A pipe's buffer grows as its data arrives, so its memory is not all
  // taken up front; such a pair is loaded one file after the other.
  const std::optional<std::uint64_t> length1 = bytes_to_load(info1);
  const std::optional<std::uint64_t> length2 = bytes_to_load(info2);
  const bool at_once = length1 && length2;

  std::optional<SampleBuffer> samples2;
  std::optional<ReadOnThread> read2;  // joined before samples2 is moved or freed
  if (at_once) {
    loaded.samples1 = SampleBuffer::reserve(*length1);
    if (loaded.samples1) {
      samples2 = SampleBuffer::reserve(*length2);
      if (samples2) read2.emplace(info2, *samples2);
      if (!read_into(info1, *loaded.samples1)) loaded.samples1.reset();
    }
  } else {
    loaded.samples1 = load_samples(info1);
  }
  if (!loaded.samples1) {
    sink.refused({RefusalKind::cannot_load, 1, name1});
    return false;
  }
  sink.file_loaded({1, loaded.samples1->size(), frames_in(*loaded.samples1, frame_bytes)});
  sink.load_started({2});

  if (read2 && !read2->wait()) samples2.reset();
  if (!at_once) samples2 = load_samples(info2);
  if (!samples2) {
    sink.refused({RefusalKind::cannot_load, 2, name2});
    loaded.samples1.reset();
    return false;
  }
  loaded.samples2 = std::move(samples2);
  sink.file_loaded({2, loaded.samples2->size(), frames_in(*loaded.samples2, frame_bytes)});
  return true;
}

}  // namespace wavtwin
