// Windows: a FLAC and a Broadcast WAV read through a named pipe
// (\\.\pipe\...), as a program or a script hands one over, compare as from
// their files: the pipe is spooled and walked as on Linux.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

#include "platform/win32/utf16.h"
#include "tests/decode/audio_tools.h"
#include "tests/support/process.h"
#include "tests/support/wav_fixture.h"

namespace {

// A pipe of one connection that a thread fills with `bytes` and closes.
class NamedPipe {
 public:
  NamedPipe(const std::string& name, Bytes bytes) : name_(R"(\\.\pipe\)" + name) {
    handle_ = CreateNamedPipeW(wavtwin::utf16_from_utf8(name_).c_str(), PIPE_ACCESS_OUTBOUND,
                               PIPE_TYPE_BYTE | PIPE_WAIT, 1, 1 << 16, 0, 0, nullptr);
    writer_ = std::thread([this, bytes = std::move(bytes)] {
      if (handle_ == INVALID_HANDLE_VALUE) return;
      if (!ConnectNamedPipe(handle_, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
      for (std::size_t at = 0; at < bytes.size();) {
        DWORD wrote = 0;
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 1 << 16));
        if (!WriteFile(handle_, bytes.data() + at, piece, &wrote, nullptr)) break;
        at += wrote;
      }
      // Closed, not disconnected: a disconnect would throw away what the
      // reader has not taken yet; after a close it reads that, then the end.
      FlushFileBuffers(handle_);
      CloseHandle(handle_);
      handle_ = INVALID_HANDLE_VALUE;
    });
  }
  ~NamedPipe() {
    writer_.join();
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  NamedPipe(const NamedPipe&) = delete;
  NamedPipe& operator=(const NamedPipe&) = delete;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::thread writer_;
};

TEST(AnyFormatPipe, ANamedPipeReadsAsTheFileItCarries) {
  TempDir dir;
  const Pcm s24 = noise_pcm(2, 24, 30000);
  const std::string wav = write_plain_wav(dir, "original.wav", s24);
  const std::string flac = (dir.path() / "original.flac").string();
  must_run({"flac", "--silent", "--force", "-o", flac, wav});
  const std::string copy = write_plain_wav(dir, "copy.wav", drop_frames(s24, 12500, 60));
  const std::string rf64 = (dir.path() / "copy-rf64.wav").string();
  must_run(ffmpeg_args(copy, {"-c:a", "pcm_s24le", "-rf64", "always"}, rf64));
  int n = 0;
  for (const std::string& file : {flac, rf64}) {
    SCOPED_TRACE(file);
    const ProcessResult regular = run_cli({"-a", file, wav});
    ASSERT_EQ(regular.exit_status, file == flac ? 0 : 1) << regular.err;
    const NamedPipe pipe(
        "wavtwin-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++n),
        file_bytes(file));
    const ProcessResult piped = run_cli({"-a", pipe.name(), wav});
    EXPECT_EQ(piped.exit_status, regular.exit_status);
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(piped.out, regular.out);
  }
}

}  // namespace
