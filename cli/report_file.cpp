#include "cli/report_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "cli/output.h"
#include "report/json_report.h"

namespace wavtwin {

namespace {

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

std::FILE* refuse(const CommandLine& cl, const std::string& why) {
  std::fprintf(stderr, "wavtwin-cli: %s\n", why.c_str());
  if (cl.json) Output(stdout, OnWriteFailure::end_program).write_line(json_error(why));
  return nullptr;
}

std::string cannot_write(const std::string& path, int error) {
  return "cannot write '" + path + "': " + std::strerror(error);
}

}  // namespace

std::FILE* open_report_file(const CommandLine& cl) {
  const std::string& path = *cl.html_report;
  if (!cl.recursive && (same_file(path, cl.file1) || same_file(path, cl.file2))) {
    return refuse(cl, "the report file '" + path + "' is one of the files to compare");
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  return file != nullptr ? file : refuse(cl, cannot_write(path, errno));
}

bool close_report_file(std::FILE* file, const std::string& path, bool written) {
  const int write_errno = errno;
  if (std::fclose(file) == 0 && written) return true;
  std::fprintf(stderr, "wavtwin-cli: %s\n",
               cannot_write(path, written ? errno : write_errno).c_str());
  return false;
}

}  // namespace wavtwin
