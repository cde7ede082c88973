/*
 * Feeds a fixed run of bytes into a pipe from a background thread, so that a test can read them
 * from a source that cannot seek. The constructor starts the writer, a take call hands the read
 * end over and marks it closed here, and the destructor joins the thread.
 */
#include "tests/support/fed_pipe.h"

#include <signal.h>
#include <unistd.h>

#include <stdexcept>

FedPipe::FedPipe(Bytes bytes) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  read_end_ = fds[0];
  writer_ = std::thread([fd = fds[1], bytes = std::move(bytes)] {
    // A reader that stops early makes the write fail here, not a signal
    // end the test program.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    for (std::size_t done = 0; done < bytes.size();) {
      // A pipe may accept only part of the bytes, so the loop goes on from `done`.
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    // The reader sees its end of file only once this end is closed.
    close(fd);
  });
}

FedPipe::~FedPipe() {
  writer_.join();
  if (read_end_ >= 0) close(static_cast<int>(read_end_));
}

wavtwin::PlatformFile FedPipe::take_file() {
  const std::intptr_t fd = read_end_;
  read_end_ = wavtwin::PlatformFile::closed;
  return wavtwin::PlatformFile(fd);
}

std::FILE* FedPipe::take_stream() {
  std::FILE* stream = fdopen(static_cast<int>(read_end_), "rb");
  read_end_ = wavtwin::PlatformFile::closed;
  return stream;
}
