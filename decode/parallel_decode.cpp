#include "decode/parallel_decode.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace wavtwin {

ParallelDecode::ParallelDecode(SoundFile& kept, std::vector<SoundFile*> decoders,
                               std::uint64_t stretch_frames)
    : frame_bytes_(static_cast<std::uint64_t>(decoded_frame_bytes(kept))),
      frames_(kept.frames.value_or(0)),
      stretch_frames_(std::max<std::uint64_t>(stretch_frames, overlap_frames)),
      stretches_((frames_ + stretch_frames_ - 1) / stretch_frames_),
      decoders_(std::move(decoders)),
      hashing_(kept.flac_md5 && !decoders_.empty()),
      slots_(std::max<std::size_t>(2 * decoders_.size(), 1)),
      kept_(kept),
      work_({.capacity = slots_.size(), .consumers = hashing_ ? 2u : 1u, .items = stretches_}) {
  if (decoders_.empty()) {
    alone_ = true;
    return;
  }
  if (hashing_) started_ = work_.start(1, [this](unsigned) { hash(); });
  if (started_) {
    started_ =
        work_.start(static_cast<unsigned>(decoders_.size()), [this](unsigned k) { decode(k); });
  }
}

ParallelDecode::~ParallelDecode() { stop(); }

std::uint64_t ParallelDecode::frames_in(std::uint64_t index, bool with_overlap) const {
  const std::uint64_t from = index * stretch_frames_;
  return std::min(stretch_frames_ + (with_overlap ? overlap_frames : 0), frames_ - from);
}

void ParallelDecode::decode(std::size_t decoder) {
  SoundFile& sound = *decoders_[decoder];
  for (std::uint64_t index = decoder; work_.claim_own(index); index += decoders_.size()) {
    Stretch& slot = slot_of(index);
    // The last stretch asks for a frame more, as one decoder reading on
    // would: that is where a decoder finds what follows the audio.
    const bool last = index + 1 == stretches_;
    const std::uint64_t want = (frames_in(index, true) + (last ? 1 : 0)) * frame_bytes_;
    slot.bytes.resize(want);
    slot.failure.reset();
    std::uint64_t got = 0;
    while (got < want) {
      const Result<std::uint64_t> n = sound_read(
          sound, index * stretch_frames_ * frame_bytes_ + got, slot.bytes.data() + got, want - got);
      if (!n) slot.failure = n.failure();
      if (!n || *n == 0) break;
      got += *n;
    }
    slot.bytes.resize(got);
    if (hashing_ && !slot.failure) {
      const std::uint64_t count = std::min(got, frames_in(index, false) * frame_bytes_);
      slot.laid_out.resize(flac_layout_bytes(*kept_.flac_md5, count) + 16);
      to_flac_layout(*kept_.flac_md5, slot.bytes.data(), count, slot.laid_out.data());
    }
    work_.fill(index);
  }
}

// Each stretch hashed once it is decoded and holds, in order, until one
// does not. Stretches decoded before the run stopped are still hashed: the
// kept decoder would only decode them again for the hash. The hasher is
// done with a stretch once the next has been checked against it.
void ParallelDecode::hash() {
  FlacMd5& md5 = *kept_.flac_md5;
  for (std::uint64_t index = 0; index < stretches_; ++index) {
    if (work_.await(index, hasher) != Awaited::filled) return;
    if (!stretch_holds(index)) return;
    flac_md5_take_laid_out(md5, index * stretch_frames_ * frame_bytes_,
                           frames_in(index, false) * frame_bytes_, slot_of(index).laid_out.data());
    work_.release(index, hasher);
  }
}

// Stretch `index` is taken as decoded right when its decoder decoded all it
// was asked for and, after the first, agrees with the decoder before it on
// the frames past the stretch before.
bool ParallelDecode::stretch_holds(std::uint64_t index) {
  const Stretch& stretch = slot_of(index);
  if (stretch.failure || stretch.bytes.size() != frames_in(index, true) * frame_bytes_) {
    return false;
  }
  if (index == 0) return true;
  const Stretch& before = slot_of(index - 1);
  const std::uint64_t past = frames_in(index - 1, true) - stretch_frames_;
  return std::memcmp(before.bytes.data() + stretch_frames_ * frame_bytes_, stretch.bytes.data(),
                     past * frame_bytes_) == 0;
}

Result<std::uint64_t> ParallelDecode::read(std::uint64_t offset, unsigned char* into,
                                           std::uint64_t count) {
  if (!started_) return started_.failure();
  if (!alone_ && offset != next_) {
    stop();
    alone_ = true;
  }
  if (alone_) return read_alone(offset, into, count);
  const std::uint64_t first_frame = offset / frame_bytes_;
  const std::uint64_t first = first_frame / stretch_frames_;
  if (first >= stretches_) return std::uint64_t{0};
  // This stretch and the next at most: both are held at once.
  const std::uint64_t end_frame =
      std::min({frames_, (first + 2) * stretch_frames_, first_frame + count / frame_bytes_});
  if (end_frame <= first_frame) return std::uint64_t{0};
  const std::uint64_t last = (end_frame - 1) / stretch_frames_;
  // Every stretch the read takes from must hold before any of it is given:
  // where one does not, the whole read is the kept decoder's, so that its
  // bytes and its failure are those of one decoder reading in order.
  for (std::uint64_t index = first; index <= last; ++index) {
    if (work_.await(index, run) != Awaited::filled) {
      return work_.failure().value_or(Failure{"the decoders stopped"});
    }
    if (index < checked_) continue;
    if (!stretch_holds(index)) {
      stop();
      alone_ = true;
      return read_alone(offset, into, count);
    }
    checked_ = index + 1;
  }
  work_.release(first, run);
  for (std::uint64_t frame = first_frame; frame < end_frame;) {
    const std::uint64_t index = frame / stretch_frames_;
    const std::uint64_t upto = std::min(end_frame, (index + 1) * stretch_frames_);
    std::memcpy(into + (frame - first_frame) * frame_bytes_,
                slot_of(index).bytes.data() + (frame - index * stretch_frames_) * frame_bytes_,
                (upto - frame) * frame_bytes_);
    frame = upto;
  }
  const std::uint64_t given = (end_frame - first_frame) * frame_bytes_;
  next_ = offset + given;
  return given;
}

// The kept decoder reads from the start of the file to where the run is,
// then on with the run.
Result<std::uint64_t> ParallelDecode::read_alone(std::uint64_t offset, unsigned char* into,
                                                 std::uint64_t count) {
  if (kept_.next_offset() < offset && offset == next_) {
    skipped_.resize(std::min<std::uint64_t>(offset - kept_.next_offset(), 1 << 20));
    while (kept_.next_offset() < offset) {
      const std::uint64_t want =
          std::min<std::uint64_t>(offset - kept_.next_offset(), skipped_.size());
      const Result<std::uint64_t> n =
          sound_read(kept_, kept_.next_offset(), skipped_.data(), want - want % frame_bytes_);
      if (!n) return n.failure();
      if (*n == 0) return std::uint64_t{0};
    }
    skipped_ = {};
  }
  const Result<std::uint64_t> n = sound_read(kept_, offset, into, count);
  if (n) next_ = offset + *n;
  return n;
}

void ParallelDecode::stop() { work_.join(); }

}  // namespace wavtwin
