// Opens a RIFF/WAVE file, takes the format fields and walks the chunks up to
// the data chunk, leaving the stream at the first byte of the sample data.
// Every failure is the result 0 and nothing is shown: the caller decides
// what the user sees.
#pragma once

#include <cstdio>

#include "wav/wave_info.h"

namespace wavtwin {

// 1 when the file is open and its header accepted; 0 otherwise, with no
// stream left open.
int wav_open(const char* name, WaveInfo* info);

// Reads the header from a stream standing at the start of the file. Never
// closes the stream and never seeks, so a pipe serves as well as a file.
int wav_read_header(std::FILE* stream, WaveInfo* info);

// Closes the stream of a record that wav_open accepted. Always 1.
int wav_close(WaveInfo* info);

}  // namespace wavtwin
