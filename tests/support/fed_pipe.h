// A pipe that a thread of the test fills with given bytes and then closes,
// read as a program reads its standard input: no seeking, no length, and
// more bytes than the pipe holds arriving as the reader takes them.
#pragma once

#include <cstdio>
#include <thread>

#include "platform/file.h"
#include "tests/support/wav_fixture.h"

class FedPipe {
 public:
  explicit FedPipe(Bytes bytes);
  // Waits for the writer: the reader must have taken all but what the pipe
  // holds by then.
  ~FedPipe();
  FedPipe(const FedPipe&) = delete;
  FedPipe& operator=(const FedPipe&) = delete;

  // The read end, once: as a file of the platform layer, or as a C stream
  // that the caller closes.
  wavtwin::PlatformFile take_file();
  std::FILE* take_stream();

 private:
  std::intptr_t read_end_ = wavtwin::PlatformFile::closed;
  std::thread writer_;
};
