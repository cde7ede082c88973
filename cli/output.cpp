#include "cli/output.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cli/exit_status.h"

namespace wavtwin {

void tell_write_error(int error) {
  if (error != EPIPE) std::fprintf(stderr, "wavtwin-cli: write error: %s\n", std::strerror(error));
}

void Output::fail() {
  error_ = errno != 0 ? errno : EIO;
  if (on_failure_ == OnWriteFailure::keep_error) return;
  tell_write_error(error_);
  std::_Exit(exit_trouble);
}

void Output::put(std::string_view text) {
  if (text_ != nullptr) {
    text_->append(text);
    return;
  }
  if (failed()) return;
  if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size()) fail();
}

void Output::put_line(std::string_view line) {
  if (text_ != nullptr) {
    text_->append(line);
    text_->push_back('\n');
    return;
  }
  if (failed()) return;
  const bool written = std::fwrite(line.data(), 1, line.size(), stream_) == line.size() &&
                       std::fputc('\n', stream_) != EOF;
  if (!written) fail();
}

void Output::flush() {
  if (text_ != nullptr || failed()) return;
  if (std::fflush(stream_) != 0) fail();
}

}  // namespace wavtwin
