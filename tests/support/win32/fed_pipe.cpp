/*
 * Pushes the given bytes into an anonymous pipe from a thread of its own, while the test reads the
 * other end as a PlatformFile or a stdio stream. Taking the read end marks it closed here, so that
 * the destructor does not close it a second time.
 */
#include "tests/support/fed_pipe.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <stdexcept>

FedPipe::FedPipe(Bytes bytes) {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!CreatePipe(&read, &write, nullptr, 0)) throw std::runtime_error("CreatePipe failed");
  read_end_ = reinterpret_cast<std::intptr_t>(read);
  writer_ = std::thread([write, bytes = std::move(bytes)] {
    for (std::size_t done = 0; done < bytes.size();) {
      DWORD n = 0;
      // WriteFile takes a 32-bit count, so a write is held to 1 MiB; 3 MiB need at least three.
      const DWORD count = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
      if (!WriteFile(write, bytes.data() + done, count, &n, nullptr) || n == 0) break;
      done += n;
    }
    CloseHandle(write);
  });
}

FedPipe::~FedPipe() {
  writer_.join();
  if (read_end_ != wavtwin::PlatformFile::closed) CloseHandle(reinterpret_cast<HANDLE>(read_end_));
}

wavtwin::PlatformFile FedPipe::take_file() {
  const std::intptr_t handle = read_end_;
  read_end_ = wavtwin::PlatformFile::closed;
  return wavtwin::PlatformFile(handle);
}

std::FILE* FedPipe::take_stream() {
  // The descriptor takes the handle over, so closing the stream closes the pipe's end too. Binary
  // mode keeps line ends unchanged.
  const int fd = _open_osfhandle(read_end_, _O_RDONLY | _O_BINARY);
  read_end_ = wavtwin::PlatformFile::closed;
  return fd < 0 ? nullptr : _fdopen(fd, "rb");
}
