// The one place where --verify and --fingerprint meet the decoders: one
// file in, a plain struct out. A FLAC is decoded frame by frame by libFLAC
// (decode/flac_verify); a container of plain samples has its data chunk
// held against the file's length and is read whole through libsndfile, its
// `MD5 ` chunk checked; every other format is read whole through
// libsndfile.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "decode/flac_md5.h"

namespace wavtwin {

enum class CheckWord { ok, no_checksum, damaged, unreadable };

struct FileCheck {
  CheckWord word = CheckWord::unreadable;
  std::string format;  // "FLAC", "WAV", "AIFF", ... or libsndfile's name; "" when unopened
  // What is wrong, each with where it is (damaged), or why the file could
  // not be read (unreadable, one of them).
  std::vector<std::string> problems;
  // Said after the verdict, whatever it is: bytes after a FLAC's audio.
  std::vector<std::string> notes;
  std::string checked;  // the stored checksum that was held: "MD5", "MD5 chunk"; "" for none
  double seconds = 0;   // of audio read
  // Every sample decoded, none missing: what the audio MD5 stands for.
  bool samples_whole = false;
  // The MD5 of the decoded samples in FLAC's layout, when wanted and the
  // samples are integers; else why there is none.
  std::optional<Md5Digest> audio_md5;
  std::string no_audio_md5;
  // A FLAC's STREAMINFO MD5, when it stores one.
  std::optional<Md5Digest> stored_md5;
};

struct CheckWants {
  bool audio_md5 = false;  // also for formats that keep no MD5 of their samples
  unsigned cores = 1;      // its share of the machine's, for a FLAC's frames
};

// Safe to call from several threads at once.
FileCheck check_file(const std::string& name, const CheckWants& wants);

// "1a2b…": 32 lower-case hex digits.
std::string md5_hex(const Md5Digest& md5);

// A sample's place as h:mm:ss.mmm at `rate` frames a second.
std::string clock_text(std::uint64_t frame, int rate);

}  // namespace wavtwin
