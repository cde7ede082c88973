// Where wavtwin-cli writes its text, and what happens when a write fails.
// Every mode writes through an Output: standard output, standard error, or
// a string that folder mode prints once a pair is done. A failed write (a
// reader that has gone away, `| head`, or a full disk) is handled here and
// nowhere else, in one of two ways:
//  - end_program: the run is not worth going on without its output; the
//    program ends with status 2 at once, quietly when the reader has gone
//    (EPIPE), with "write error: …" on standard error otherwise;
//  - keep_error: the first failure is kept and every later write is dropped,
//    so that the run can go on for the sake of a report (or wind down); the
//    owner tells it with tell_write_error and makes the status 2.
// A string never fails.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace wavtwin {

enum class OnWriteFailure { end_program, keep_error };

class Output {
 public:
  Output(std::FILE* stream, OnWriteFailure on_failure) : stream_(stream), on_failure_(on_failure) {}
  explicit Output(std::string& text) : text_(&text) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void put(std::string_view text);
  // `line` and its newline.
  void put_line(std::string_view line);
  // What the stream holds reaches its reader.
  void flush();
  void write_line(std::string_view line) {
    put_line(line);
    flush();
  }

  // The errno of the first failed write, 0 while none has failed.
  int error() const { return error_; }
  bool failed() const { return error_ != 0; }

 private:
  void fail();

  std::FILE* stream_ = nullptr;
  std::string* text_ = nullptr;
  OnWriteFailure on_failure_ = OnWriteFailure::keep_error;
  int error_ = 0;
};

// The message of a failed write: none for a reader that has gone away (EPIPE),
// which is trouble but no news; "wavtwin-cli: write error: …" for any other.
void tell_write_error(int error);

}  // namespace wavtwin
