// Opens a RIFF/WAVE file, takes the format fields and walks the chunks up to
// the data chunk, which starts at `data_offset`. Every failure is a Failure
// and nothing is shown: the caller decides what the user sees.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file.h"
#include "platform/result.h"
#include "wav/wave_info.h"

namespace wavtwin {

struct WavHeader {
  WaveInfo info{};
  std::uint64_t data_offset = 0;  // of the data chunk's first byte in the file
};

// An open WAV file whose header was accepted, owned: move-only, the file
// closed with it. A regular file is read at offsets; anything else (a
// pipe) stands at the first byte of the data chunk.
struct WavFile {
  PlatformFile file;
  FileKind kind = FileKind::regular;
  WaveInfo info{};
  std::uint64_t data_offset = 0;
};

// The file opened by its UTF-8 name and its header read. A Failure, with no
// file left open, when it cannot be opened or its header is refused; the
// reason is the system's words where it could not be opened, else empty.
// `info.file_name` points at `name`, which must outlive the record.
Result<WavFile> wav_open(const std::string& name);

// Reads the header of a file standing at its start: a regular file at its
// offsets, anything else by reading on, so that a pipe serves as well as a
// file and stands at the data chunk afterwards. Never closes the file.
Result<WavHeader> wav_read_header(const PlatformFile& file);

// Closes the file before its owner goes.
void wav_close(WavFile& file);

}  // namespace wavtwin
