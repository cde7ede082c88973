/*
 * Opens the report file after checking it against the inputs, and closes it with the outcome of
 * the writing, so that either failure is told once.
 */
#include "cli/report_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "cli/output.h"
#include "platform/named_file.h"
#include "report/json_report.h"

namespace wavtwin {

namespace {

std::nullopt_t refuse(const CommandLine& cl, const std::string& why) {
  std::fprintf(stderr, "wavtwin-cli: %s\n", why.c_str());
  if (cl.json) Output(stdout, OnWriteFailure::end_program).write_line(json_error(why));
  return std::nullopt;
}

std::string cannot_write(const std::string& path, int error) {
  return "cannot write '" + path + "': " + std::strerror(error);
}

}  // namespace

ReportFile::ReportFile(std::FILE* stream, std::string path)
    : stream_(stream), path_(std::move(path)) {}

bool ReportFile::close(bool written) {
  // Saved first because fclose may change errno: a failed write is told with this value, a failed
  // close with the newer one.
  const int write_errno = errno;
  // The release gives up ownership, so the destructor does not close the stream a second time.
  if (std::fclose(stream_.release()) == 0 && written) return true;
  std::fprintf(stderr, "wavtwin-cli: %s\n",
               cannot_write(path_, written ? errno : write_errno).c_str());
  return false;
}

std::optional<ReportFile> open_report_file(const CommandLine& cl) {
  const std::string& path = *cl.html_report;
  // Checked before opening, as opening for writing could already destroy the input.
  if (!cl.recursive && (same_file(path, cl.file1) || same_file(path, cl.file2))) {
    return refuse(cl, "the report file '" + path + "' is one of the files to compare");
  }
  std::FILE* file = open_for_writing(path);
  if (file == nullptr) return refuse(cl, cannot_write(path, errno));
  return ReportFile(file, path);
}

}  // namespace wavtwin
