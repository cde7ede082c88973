/*
 * Checks one audio file and returns its problems, notes and verdict. check_file opens the file and
 * looks at its first bytes: a FLAC goes through flac_verify and judge_flac, the rest through
 * check_sound, which walks the container, reads all the audio and compares an MD5 chunk. Both ways
 * gather problems first and call conclude last, because the verdict is drawn from them. A file
 * that cannot be opened or understood leaves early through unreadable.
 */
#include "cli/verify/file_check.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "decode/container_walk.h"
#include "decode/flac_verify.h"
#include "decode/sound_file.h"
#include "platform/file.h"

namespace wavtwin {

namespace {

std::string at_frame(std::uint64_t frame, int rate) {
  return "sample " + std::to_string(frame) + " (" + clock_text(frame, rate) + ")";
}

// The returned function holds the file by reference, so the file must outlive it.
ReadAt reader_of(const PlatformFile& file) {
  return [&file](std::uint64_t offset, unsigned char* into, std::uint64_t count) {
    return read_at(file, offset, into, count);
  };
}

// A FLAC stream from its first byte, or after an ID3v2 tag, which libFLAC
// skips as well.
bool is_flac(const PlatformFile& file) {
  unsigned char head[10];
  // A file shorter than 10 bytes is not taken for a FLAC and is left to check_sound.
  if (read_at(file, 0, head, sizeof head) != static_cast<std::int64_t>(sizeof head)) return false;
  std::uint64_t at = 0;
  if (std::memcmp(head, "ID3", 3) == 0) {
    // The tag's size is kept in four bytes of seven bits each and leaves out the tag's own 10-byte
    // header. Size bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so the stream is looked for at byte
    // 267.
    at = 10 + (std::uint64_t{head[6] & 0x7Fu} << 21 | std::uint64_t{head[7] & 0x7Fu} << 14 |
               std::uint64_t{head[8] & 0x7Fu} << 7 | std::uint64_t{head[9] & 0x7Fu});
    if (read_at(file, at, head, 4) != 4) return false;
  }
  return std::memcmp(head, "fLaC", 4) == 0;
}

// conclude is not called on this way out, so the word keeps its initial value, unreadable.
FileCheck unreadable(std::string format, std::string why) {
  FileCheck check;
  check.format = std::move(format);
  check.problems.push_back(std::move(why));
  return check;
}

// The verdict of the problems found and the checksum held.
void conclude(FileCheck& check) {
  // Problems alone make a file damaged, notes do not. A failed checksum is already among the
  // problems, so a name in `checked` without problems means that it matched.
  if (!check.problems.empty()) {
    check.word = CheckWord::damaged;
  } else {
    check.word = check.checked.empty() ? CheckWord::no_checksum : CheckWord::ok;
  }
}

void judge_flac(const FlacCheck& c, FileCheck& check) {
  const int rate = c.sample_rate > 0 ? c.sample_rate : 1;
  check.seconds = static_cast<double>(c.frames) / rate;
  // A declared count of 0 means that the stream gives no length, so it can be called neither too
  // short nor too long.
  const bool cut_short = c.declared_frames > 0 && c.frames < c.declared_frames;
  // Faults with no frame after them, in a stream that holds all its frames,
  // are bytes after the audio that are no frame: a tag, or junk.
  const bool faults_past_audio = c.fault_count > 0 && !c.faults.front().frames_after;
  // A stream cut short ends in faults of the frame that was cut: its end
  // says it all.
  if (c.fault_count > 0 && !faults_past_audio) {
    // The first fault is described and the others only counted, which keeps a badly damaged file
    // to one line here.
    const FlacFault& first = c.faults.front();
    std::string text = first.what + " at " + at_frame(first.frame, rate);
    if (c.fault_count > 1) {
      const std::uint64_t more = c.fault_count - 1;
      text +=
          ", " + std::to_string(more) + (more == 1 ? " more error" : " more errors") + " after it";
    }
    check.problems.push_back(text);
  } else if (faults_past_audio && !cut_short && c.size > c.audio_end) {
    check.notes.push_back(std::to_string(c.size - c.audio_end) +
                          " bytes after the last audio frame were not read as audio");
  }
  if (!c.stopped.empty()) check.problems.push_back("the decoder stopped: " + c.stopped);
  if (cut_short) {
    check.problems.push_back("cut short: ends at " + at_frame(c.frames, rate) + ", " +
                             std::to_string(c.declared_frames - c.frames) + " of its " +
                             std::to_string(c.declared_frames) + " frames missing");
  } else if (c.declared_frames > 0 && c.frames > c.declared_frames) {
    check.problems.push_back(std::to_string(c.frames) + " frames found, its STREAMINFO gives " +
                             std::to_string(c.declared_frames));
  } else if (c.frames == 0 && c.fault_count == 0) {
    check.problems.push_back("no audio frame");
  }
  // Set before the MD5s are compared: a mismatch makes the file damaged, but every sample was
  // still decoded, and the computed MD5 stands for all of them.
  check.samples_whole = check.problems.empty();
  check.audio_md5 = c.computed;
  if (c.md5_stored()) {
    check.stored_md5 = c.stored;
    check.checked = "MD5";
    if (c.computed != c.stored) {
      check.problems.push_back("MD5 fails: stored " + md5_hex(c.stored) + ", samples give " +
                               md5_hex(c.computed));
    }
  } else {
    // Goes in front of a note on trailing bytes, if there is one.
    check.notes.insert(check.notes.begin(), "no MD5 stored");
  }
  conclude(check);
}

const char* short_name(WalkedContainer::Kind kind) {
  switch (kind) {
    case WalkedContainer::Kind::riff: return "WAV";
    case WalkedContainer::Kind::rf64: return "RF64";
    case WalkedContainer::Kind::bw64: return "BW64";
    case WalkedContainer::Kind::wave64: return "Wave64";
    case WalkedContainer::Kind::aiff: return "AIFF";
    case WalkedContainer::Kind::aifc: return "AIFF-C";
    case WalkedContainer::Kind::caf: return "CAF";
  }
  return "WAV";
}

// Frames that a data chunk cut short by the end of the file lacks.
void hold_data_chunk(const WalkedContainer& c, int rate, FileCheck& check) {
  // Without a frame size the bytes cannot be counted in frames, so nothing is said.
  if (c.declared_data_bytes <= c.data_bytes || c.block_align == 0) return;
  const std::uint64_t held = c.data_bytes / c.block_align;
  // Rounded up, so that a frame declared only in part counts as missing. With 4-byte frames, 1000
  // bytes held and 1602 declared make 250 and 401 frames, 151 of them missing.
  const std::uint64_t declared = (c.declared_data_bytes + c.block_align - 1) / c.block_align;
  check.problems.push_back("data chunk cut short at " + at_frame(held, rate) + ", " +
                           std::to_string(declared - held) + " of its " + std::to_string(declared) +
                           " frames missing");
}

// Every decoded frame read, and hashed in FLAC's layout when wanted.
void read_whole(SoundFile& sound, const CheckWants& wants, FileCheck& check) {
  const auto frame_bytes = static_cast<std::uint64_t>(decoded_frame_bytes(sound));
  const int rate = sound.sample_rate > 0 ? sound.sample_rate : 1;
  std::optional<FlacMd5> md5;
  if (wants.audio_md5) {
    if (sound.kind && sound.kind->type == SampleKind::Type::integer && sound.kind->bits > 0) {
      md5 = flac_md5_start(Md5Digest{}, sound.kind->bits);
    } else {
      check.no_audio_md5 = "no fingerprint for samples that are not integers";
    }
  }
  // The largest number of whole frames that fits in 1 MiB, so that a full read does not split a
  // frame: at 6 bytes a frame this is 174762 frames, or 1048572 bytes.
  const std::uint64_t block = (std::uint64_t{1} << 20) / frame_bytes * frame_bytes;
  const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(block);
  std::uint64_t offset = 0;
  for (;;) {
    const Result<std::uint64_t> n = sound_read(sound, offset, buffer.get(), block);
    // A failed read ends the loop but not the check: the offset reached gives the place of the
    // fault and the seconds read so far.
    if (!n) {
      check.problems.push_back(n.why() + " at " + at_frame(offset / frame_bytes, rate));
      break;
    }
    if (*n == 0) break;
    if (md5) flac_md5_take(*md5, offset, buffer.get(), *n);
    offset += *n;
  }
  check.seconds = static_cast<double>(offset / frame_bytes) / rate;
  // hold_data_chunk has run before this, so a chunk cut short also clears the flag, even when
  // every read went well. The MD5 below is filled in either way, and this flag tells whether it
  // covers the whole audio.
  check.samples_whole = check.problems.empty();
  if (md5) check.audio_md5 = flac_md5_digest(*md5);
}

FileCheck check_sound(const std::string& name, const PlatformFile& file, std::uint64_t size,
                      const CheckWants& wants) {
  FileCheck check;
  // Without a walk result the format's name comes from the opened sound and the data chunk is not
  // measured. A result without a container ends the check, with the walk's reason.
  const std::optional<WalkOutcome> walked = walk_container(reader_of(file), size);
  if (walked) check.format = short_name(walked->kind);
  if (walked && !walked->container) return unreadable(check.format, walked->why);
  Result<SoundFile> opened = sound_open(name);
  if (!opened) return unreadable(check.format, opened.why());
  SoundFile& sound = *opened;
  if (check.format.empty()) check.format = container_name(sound);
  if (walked) hold_data_chunk(*walked->container, sound.sample_rate, check);
  read_whole(sound, wants, check);
  const std::optional<FileChecksum> checksum = sound_checksum(sound);
  // Any other kind of checksum leaves `checked` empty, so a file without problems is then reported
  // as having no checksum.
  if (checksum && checksum->kind == ChecksumKind::bwf_md5) {
    check.checked = "MD5 chunk";
    if (!checksum->matches()) {
      check.problems.push_back("MD5 chunk fails: stored " + md5_hex(checksum->stored) +
                               ", data chunk gives " + md5_hex(checksum->computed));
    }
  }
  sound_close(sound);
  conclude(check);
  return check;
}

}  // namespace

std::string md5_hex(const Md5Digest& md5) {
  std::string text;
  for (const std::uint8_t byte : md5) {
    char two[3];
    // The two digits and the closing null fill the array; %02x keeps the leading zero of a byte
    // such as 0x0a.
    std::snprintf(two, sizeof two, "%02x", byte);
    text += two;
  }
  return text;
}

std::string clock_text(std::uint64_t frame, int rate) {
  const std::uint64_t per_second = rate > 0 ? static_cast<std::uint64_t>(rate) : 1;
  // What is left below a whole second, rounded down to milliseconds. Frame 66150 at 44100 a second
  // leaves 22050, which is 500 ms, and the text is 0:00:01.500.
  const std::uint64_t ms = frame % per_second * 1000 / per_second;
  const std::uint64_t s = frame / per_second;
  char text[48];
  std::snprintf(text, sizeof text, "%llu:%02llu:%02llu.%03llu",
                static_cast<unsigned long long>(s / 3600),
                static_cast<unsigned long long>(s / 60 % 60),
                static_cast<unsigned long long>(s % 60), static_cast<unsigned long long>(ms));
  return text;
}

FileCheck check_file(const std::string& name, const CheckWants& wants) {
  try {
    Result<PlatformFile> file = open_for_reading(name);
    if (!file) return unreadable("", "cannot open: " + file.why());
    if (file_kind(*file) != FileKind::regular) return unreadable("", "not a regular file");
    const Result<FileStamp> stamp = file_stamp(*file);
    if (!stamp) return unreadable("", stamp.why());
    if (is_flac(*file)) {
      const Result<FlacCheck> flac = flac_verify(*file, wants.cores);
      if (!flac) return unreadable("FLAC", flac.why());
      FileCheck check;
      check.format = "FLAC";
      judge_flac(*flac, check);
      return check;
    }
    return check_sound(name, *file, stamp->size, wants);
  } catch (const std::bad_alloc&) {
    return unreadable("", "out of memory");
  }
}

}  // namespace wavtwin
