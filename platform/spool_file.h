// A file of the program's own for bytes that arrive once (a pipe) and must
// be read again at offsets: memory would have to hold them whole. It has no
// name anyone can open, only this process's handles, and the system itself
// removes it with the last of them, however the program ends (a return, a
// crash, Ctrl-C, a kill): nothing of it is left behind.
#pragma once

#include <cstdint>

#include "platform/file.h"
#include "platform/result.h"

namespace wavtwin {

// An empty spool file in the system's folder for temporary files, open for
// reading and writing; read it with read_at and file_stamp as any regular
// file. A Failure with the system's words when none can be made.
Result<PlatformFile> create_spool_file();

// Writes all `count` bytes at `offset`, in as many calls as the system
// needs. A Failure with the system's words (a full disk, say).
Status write_at(const PlatformFile& file, std::uint64_t offset, const unsigned char* bytes,
                std::uint64_t count);

}  // namespace wavtwin
