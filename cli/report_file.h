// The file of `--html REPORT`, in the single run and in folder mode alike:
// opened before the run or refused, closed after it, each with its one
// message.
#pragma once

#include <cstdio>
#include <string>

#include "cli/command_line.h"

namespace wavtwin {

// The report file opened for writing, or null once the refusal has been
// told: "wavtwin-cli: WHY" on standard error, and the JSON error on standard
// output with --json. A single run refuses a report that would overwrite one
// of the files to compare; both modes one that cannot be created
// ("cannot write 'REPORT': …").
std::FILE* open_report_file(const CommandLine& cl);

// Closes the file; false once "wavtwin-cli: cannot write 'REPORT': …" has
// been told on standard error, when the page was not `written` whole or the
// file does not close.
bool close_report_file(std::FILE* file, const std::string& path, bool written);

}  // namespace wavtwin
