/*
 * Sends text to a string or a stream, and brings every failed stream write to one place. There the
 * error is either kept, which silences later writes, or told before the program ends.
 */
#include "cli/output.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cli/exit_status.h"
#include "platform/terminal.h"

namespace wavtwin {

void tell_write_error(int error) {
  if (error != EPIPE) std::fprintf(stderr, "wavtwin-cli: write error: %s\n", std::strerror(error));
}

void Output::fail() {
  // An errno of 0 becomes EIO, as failed() would otherwise read it as success.
  error_ = errno != 0 ? errno : EIO;
  if (on_failure_ == OnWriteFailure::keep_error) return;
  tell_write_error(error_);
  // Ends at once, without destructors or a flush of the streams.
  std::_Exit(exit_trouble);
}

void Output::put(std::string_view text) {
  if (text_ != nullptr) {
    text_->append(text);
    return;
  }
  if (failed()) return;
  if (!write_text(stream_, text.data(), text.size())) fail();
}

void Output::put_line(std::string_view line) {
  if (text_ != nullptr) {
    text_->append(line);
    text_->push_back('\n');
    return;
  }
  if (failed()) return;
  const bool written =
      write_text(stream_, line.data(), line.size()) && write_text(stream_, "\n", 1);
  if (!written) fail();
}

void Output::flush() {
  if (text_ != nullptr || failed()) return;
  if (std::fflush(stream_) != 0) fail();
}

}  // namespace wavtwin
