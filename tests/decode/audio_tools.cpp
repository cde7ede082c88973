/*
 * Builds the audio samples and files that the decode tests compare, and runs the command-line
 * tools that encode them. Samples start as a Pcm, are edited in whole frames into a new Pcm, and
 * are then written as WAV or passed to ffmpeg or flac. Another group patches the bytes of finished
 * WAV and FLAC files, so that a header, a digest or a frame says something chosen by the test.
 * Tools go through run_tool, which has one form for Windows builds under wine and one for other
 * systems; must_run turns a non-zero status into an exception.
 */
#include "tests/decode/audio_tools.h"

#include <cctype>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/win32/utf16.h"
#endif

namespace {

// Does not check the range, so the caller must see to it that four bytes from at exist. The bytes
// 24 08 00 00 read as 0x824, or 2084.
std::uint32_t le32(const Bytes& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
         std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

void put_le32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t k = 0; k < 4; ++k) bytes[at + k] = static_cast<unsigned char>(value >> (8 * k));
}

// The range is half open and spans adjoin: the to of one chunk is the from of the next.
struct ChunkSpan {
  std::string id;
  std::size_t from = 0;  // of its header
  std::size_t to = 0;    // past its body and pad byte
};

// Starts past the 12 bytes of "RIFF", size and "WAVE". Fewer than 8 bytes left at the end hold no
// header and belong to no span.
std::vector<ChunkSpan> chunk_spans(const Bytes& file) {
  std::vector<ChunkSpan> spans;
  for (std::size_t at = 12; at + 8 <= file.size();) {
    const std::size_t size = le32(file, at + 4);
    // An odd body has a pad byte that its size does not count: a 5-byte body at 12 ends at 12 + 8
    // + 5 + 1 = 26. A size that runs past the file is cut to the file's end.
    const std::size_t to = std::min(file.size(), at + 8 + size + size % 2);
    spans.push_back({std::string(file.begin() + static_cast<std::ptrdiff_t>(at),
                                 file.begin() + static_cast<std::ptrdiff_t>(at + 4)),
                     at, to});
    at = to;
  }
  return spans;
}

}  // namespace

Pcm noise_pcm(std::uint16_t channels, std::uint16_t bits, std::size_t frames,
              std::uint32_t sample_rate, std::uint32_t seed) {
  Pcm pcm{channels, sample_rate, bits, {}};
  pcm.samples = noise(frames, pcm.frame_bytes(), seed);
  return pcm;
}

// Offsets are multiplied by the frame size so that the channels stay in step. With 4-byte frames,
// dropping 3 at frame 10 takes out bytes 40 to 51.
Pcm drop_frames(const Pcm& pcm, std::size_t at, std::size_t frames) {
  const std::size_t fb = pcm.frame_bytes();
  Pcm out = pcm;
  out.samples = cat(
      {slice(pcm.samples, 0, at * fb), slice(pcm.samples, (at + frames) * fb, pcm.samples.size())});
  return out;
}

Pcm corrupt_frames(const Pcm& pcm, std::size_t at, std::size_t frames) {
  const std::size_t fb = pcm.frame_bytes();
  Pcm out = pcm;
  out.samples = corrupt(pcm.samples, at * fb, (at + frames) * fb);
  return out;
}

// Frames from at onwards move later by the inserted count; at 0 gives leading silence.
Pcm insert_silence(const Pcm& pcm, std::size_t at, std::size_t frames) {
  const std::size_t fb = pcm.frame_bytes();
  // Silence of unsigned 8-bit samples is their middle value.
  const Bytes silence(frames * fb, pcm.bits == 8 ? 0x80 : 0);
  Pcm out = pcm;
  out.samples = cat(
      {slice(pcm.samples, 0, at * fb), silence, slice(pcm.samples, at * fb, pcm.samples.size())});
  return out;
}

std::string write_plain_wav(const TempDir& dir, const std::string& name, const Pcm& pcm) {
  return dir.write(name, WavFixture{.channels = pcm.channels,
                                    .sample_rate = pcm.sample_rate,
                                    .bits_per_sample = pcm.bits,
                                    .samples = pcm.samples});
}

// Each sample becomes the top bytes of a 32-bit word with zeros below it, so its level relative to
// full scale stays the same. The 16-bit bytes 34 12 become 00 00 34 12, which is 0x12340000. The
// bits must be 8, 16, 24 or 32.
std::string write_int32_wav(const TempDir& dir, const std::string& name, const Pcm& pcm) {
  const std::size_t width = pcm.bits / 8;
  Bytes words;
  words.reserve(pcm.samples.size() / width * 4);
  for (std::size_t at = 0; at + width <= pcm.samples.size(); at += width) {
    for (std::size_t k = width; k < 4; ++k) words.push_back(0);
    for (std::size_t k = 0; k < width; ++k) words.push_back(pcm.samples[at + k]);
    // WAV stores 8-bit samples unsigned and wider ones signed. Flipping the top bit converts
    // between them: the middle value 0x80 becomes 0 and 0xff becomes 0x7f.
    if (width == 1) words.back() ^= 0x80;
  }
  return dir.write(name, WavFixture{.channels = pcm.channels,
                                    .sample_rate = pcm.sample_rate,
                                    .bits_per_sample = 32,
                                    .samples = words});
}

#ifdef _WIN32

namespace {

// A Windows name (C:\..., Z:\...) as the build machine spells it, through
// wine's own call; anything else as it is.
std::string unix_name(const std::string& arg) {
  const bool windows_name = arg.size() > 2 && std::isalpha(static_cast<unsigned char>(arg[0])) &&
                            arg[1] == ':' && (arg[2] == '\\' || arg[2] == '/');
  if (!windows_name) return arg;
  using ToUnix = char* (*)(const wchar_t*);
  // Looked up once, at run time, because only wine's kernel32 has this function. On Windows itself
  // the pointer is null and names are returned unchanged.
  static const auto to_unix = reinterpret_cast<ToUnix>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (to_unix == nullptr) return arg;
  char* name = to_unix(wavtwin::utf16_from_utf8(arg).c_str());
  if (name == nullptr) return arg;
  std::string unix(name);
  // Wine allocates the name on the process heap and leaves it to the caller to free, which is done
  // once it is copied.
  HeapFree(GetProcessHeap(), 0, name);
  return unix;
}

// The shell expands nothing within single quotes, so only the quote itself needs care: it closes
// the string, adds an escaped quote and opens it again. The word it's becomes 'it'\''s'.
std::string quoted_for_sh(const std::string& arg) {
  std::string quoted = "'";
  for (const char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

// Under wine the tools are the build machine's: wine starts a Linux program
// by its name on drive Z:, but gives neither a handle to wait on nor its
// exit status, so the program runs under sh, which writes what it printed
// and its status to files that this waits for.
ProcessResult run_tool(const std::vector<std::string>& args) {
  TempDir dir;
  std::string line;
  for (const std::string& arg : args) line += quoted_for_sh(unix_name(arg)) + " ";
  const std::string at = unix_name(dir.path().string());
  // The status is written under another name and then renamed, so the wait below cannot find it
  // half written. Input comes from /dev/null so that a tool cannot wait for the keyboard.
  const std::string script =
      "PATH=/usr/local/bin:/usr/bin:/bin; export PATH\ncd " + quoted_for_sh(at) + " || exit 1\n" +
      line + "<" + "/dev/null >out 2>err\n" + "echo $? >status.part && mv status.part status\n";
  const std::string script_file = dir.write("run.sh", Bytes(script.begin(), script.end()));
  std::wstring command = L"/bin/sh \"" + wavtwin::utf16_from_utf8(unix_name(script_file)) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  ProcessResult result;
  // CreateProcessW may write to its command line, so it gets the string's own buffer and not a
  // constant.
  if (!CreateProcessW(L"Z:\\bin\\sh", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &started)) {
    // The status a shell gives for a command it cannot find, and the one env gives in the other
    // form of this function.
    result.exit_status = 127;
    return result;
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  const std::filesystem::path status = dir.path() / "status";
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (!std::filesystem::exists(status)) {
    if (std::chrono::steady_clock::now() > limit) {
      result.timed_out = true;
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The rename comes after the tool has ended, so out and err are complete by now. The newline
  // that echo adds is ignored by stoi.
  result.exit_status = std::stoi(read_file((dir.path() / "status").string()));
  result.out = read_file((dir.path() / "out").string());
  result.err = read_file((dir.path() / "err").string());
  return result;
}

#else

ProcessResult run_tool(const std::vector<std::string>& args) {
  // env looks the tool up on PATH, and a tool that is not installed shows as status 127.
  std::vector<std::string> argv{"/usr/bin/env"};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_process(argv);
}

#endif

void must_run(const std::vector<std::string>& args) {
  const ProcessResult run = run_tool(args);
  if (run.exit_status != 0) {
    throw std::runtime_error(args.at(0) + " failed with status " + std::to_string(run.exit_status) +
                             ": " + run.err);
  }
}

// The options stand between the input and the output name, so ffmpeg applies them to the output.
// With -y an existing output is overwritten without a question.
std::vector<std::string> ffmpeg_args(const std::string& in, std::vector<std::string> options,
                                     const std::string& out) {
  std::vector<std::string> args{"ffmpeg", "-nostdin", "-hide_banner", "-loglevel",
                                "error",  "-y",       "-i",           in};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(out);
  return args;
}

bool ffmpeg_encodes(const std::string& encoder) {
  const ProcessResult listed = run_tool({"ffmpeg", "-hide_banner", "-encoders"});
  // The spaces make the whole name match: pcm_s16 is not found in pcm_s16le. If ffmpeg cannot be
  // run, the answer is false.
  return listed.exit_status == 0 && listed.out.find(" " + encoder + " ") != std::string::npos;
}

std::vector<std::string> riff_chunk_ids(const Bytes& file) {
  std::vector<std::string> ids;
  for (const ChunkSpan& span : chunk_spans(file)) ids.push_back(span.id);
  return ids;
}

// Reads the first two bytes of the first "fmt " body, low byte first: 01 00 gives 1, integer PCM.
// Without such a chunk the result is 0.
std::uint16_t wav_format_tag(const Bytes& file) {
  for (const ChunkSpan& span : chunk_spans(file)) {
    if (span.id == "fmt " && span.from + 10 <= file.size()) {
      return static_cast<std::uint16_t>(file[span.from + 8] | file[span.from + 9] << 8);
    }
  }
  return 0;
}

// Two passes keep the order within the moved chunks and within the rest. An id that does not occur
// leaves the order as it was.
Bytes chunk_moved_first(const Bytes& file, const std::string& id) {
  const std::vector<ChunkSpan> spans = chunk_spans(file);
  Bytes moved = slice(file, 0, 12);
  for (const ChunkSpan& span : spans) {
    if (span.id == id) moved = cat({moved, slice(file, span.from, span.to)});
  }
  for (const ChunkSpan& span : spans) {
    if (span.id != id) moved = cat({moved, slice(file, span.from, span.to)});
  }
  // Stray bytes after the last chunk are in no span and would be lost without notice.
  if (moved.size() != file.size()) throw std::runtime_error("chunks do not cover the file");
  put_le32(moved, 4, static_cast<std::uint32_t>(moved.size() - 8));
  return moved;
}

Bytes file_bytes(const std::string& path) {
  const std::string text = read_file(path);
  return Bytes(text.begin(), text.end());
}

// The length is the 36-bit count of frames that ends the 8 bytes after the
// block sizes.
Bytes with_total_frames(Bytes flac, std::uint64_t frames) {
  constexpr std::size_t at = 4 + 4 + 10;  // "fLaC", the block header, the sizes
  std::uint64_t field = 0;
  for (std::size_t i = 0; i < 8; ++i) field = field << 8 | flac.at(at + i);
  // The mask clears the low 36 bits and keeps the 28 above them, which hold sample rate, channels
  // and sample size. A count of 2^36 or more would spill into those.
  field = (field & ~((std::uint64_t{1} << 36) - 1)) | frames;
  for (std::size_t i = 0; i < 8; ++i)
    flac[at + i] = static_cast<unsigned char>(field >> (56 - 8 * i));
  return flac;
}

// Only the digest changes, not the audio, so the two can be made to disagree. An md5 of fewer than
// 16 bytes throws.
Bytes with_stored_md5(Bytes flac, const Bytes& md5) {
  constexpr std::size_t at = 4 + 4 + 18;  // "fLaC", the block header, the fields before it
  for (std::size_t i = 0; i < 16; ++i) flac.at(at + i) = md5.at(i);
  return flac;
}

std::string write_verbatim_flac(const TempDir& dir, const std::string& name, const Pcm& pcm) {
  const std::string wav = write_plain_wav(dir, name + ".source.wav", pcm);
  const std::string out = (dir.path() / name).string();
  // With constant, fixed and LPC subframes ruled out, flac can only store samples verbatim, and
  // without mid-side each channel is kept as it is. verbatim_frame_changed relies on this and on
  // the block size to compute where a frame lies.
  must_run({"flac", "--silent", "--force", "--blocksize=4096", "--disable-constant-subframes",
            "--disable-fixed-subframes", "--max-lpc-order=0", "--no-mid-side", "-o", out, wav});
  return out;
}

std::string write_piped_flac(const TempDir& dir, const std::string& name, const Pcm& pcm) {
  const std::string raw = dir.write(name + ".raw", pcm.samples);
  const std::string out = (dir.path() / name).string();
  // The pipe to cat keeps flac from seeking back to complete its header at the end. Without
  // pipefail the status would be that of cat, and must_run would miss a failure of flac. The first
  // argument after the script is $0, so raw is $0 and out is $1. The samples must be signed and
  // little-endian.
  must_run({"bash", "-c",
            "set -o pipefail; flac --silent --force-raw-format --endian=little --sign=signed "
            "--channels=\"$2\" --bps=\"$3\" --sample-rate=\"$4\" --blocksize=4096 "
            "-o - - < \"$0\" 2>/dev/null | cat > \"$1\"",
            raw, out, std::to_string(pcm.channels), std::to_string(pcm.bits),
            std::to_string(pcm.sample_rate)});
  return out;
}

namespace {

// FLAC's frame CRC-16: polynomial 0x8005, from 0, most significant bit first.
std::uint16_t flac_crc16(const unsigned char* bytes, std::size_t count) {
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < count; ++i) {
    crc ^= static_cast<std::uint16_t>(bytes[i] << 8);
    // Each step shifts one bit out at the top and applies the polynomial if that bit was set. The
    // single byte 01 starts as 0x0100, reaches 0x8000 after seven steps and ends as 0x8005.
    for (int k = 0; k < 8; ++k) {
      crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x8005 : crc << 1);
    }
  }
  return crc;
}

}  // namespace

// Alters count bytes in the given frame, counted from 0, of a file made by write_verbatim_flac.
// With fix_crc the frame still passes its checksum although its audio differs; without it the
// checksum no longer fits.
Bytes verbatim_frame_changed(Bytes flac, const Pcm& pcm, std::size_t frame, std::size_t count,
                             bool fix_crc) {
  // The metadata blocks, to the first frame.
  std::size_t at = 4;
  // The top bit of a block's first byte marks the last block, and the next three bytes give the
  // body's length, high byte first. 84 00 00 28 is a last block of 40 bytes, so at moves on by 44.
  for (bool last = false; !last;) {
    last = (flac.at(at) & 0x80) != 0;
    at += 4 + (std::size_t{flac.at(at + 1)} << 16 | std::size_t{flac.at(at + 2)} << 8 |
               flac.at(at + 3));
  }
  // A frame of 4096 16-bit samples per channel: a 6-byte header (the frame
  // number in one byte, below 128), each subframe a header byte and its
  // samples, then the CRC-16.
  const std::size_t frame_size = 6 + pcm.channels * (1 + 4096 * 2) + 2;
  // Frames of equal size allow a direct jump. In stereo a frame is 6 + 2 * 8193 + 2 = 16394 bytes,
  // so frame 3 starts 49182 bytes after the first. The sync bytes ff f8 checked next confirm that
  // the jump landed on a frame.
  const std::size_t start = at + frame * frame_size;
  if (pcm.bits != 16 || frame >= 128 || flac.at(start) != 0xff || flac.at(start + 1) != 0xf8) {
    throw std::runtime_error("not a verbatim frame where one was looked for");
  }
  // Skips the frame header, the first subframe's header and 100 bytes, or 50 samples, of the first
  // channel. XOR with a non-zero value changes each byte for certain. A count above 8092 would run
  // past that channel's samples.
  for (std::size_t i = 0; i < count; ++i) flac.at(start + 7 + 100 + i) ^= 0x5a;
  if (fix_crc) {
    // The checksum covers the frame from its sync bytes up to the checksum itself, which is stored
    // high byte first.
    const std::uint16_t crc = flac_crc16(flac.data() + start, frame_size - 2);
    flac.at(start + frame_size - 2) = static_cast<unsigned char>(crc >> 8);
    flac.at(start + frame_size - 1) = static_cast<unsigned char>(crc & 0xff);
  }
  return flac;
}

std::string md5sum_of(const Bytes& bytes) {
  TempDir dir;
  const std::string file = dir.write("bytes", bytes);
  const ProcessResult r = run_tool({"md5sum", file});
  if (r.exit_status != 0 || r.out.size() < 32) throw std::runtime_error("md5sum: " + r.err);
  return r.out.substr(0, 32);
}

// Takes the digits in pairs, so "0aff" gives 0a ff; an odd last digit is dropped.
Bytes md5_bytes(const std::string& hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// Without stored, the chunk holds the true MD5 of the samples; a given value is written as it is,
// whatever its length. The other chunks always go before the data and must come complete with
// headers and pad bytes.
Bytes wav_with_md5_chunk(const Pcm& pcm, bool after_data, const std::optional<Bytes>& stored,
                         const Bytes& other_chunks) {
  // Hides the le32 above within this function: this one appends a value, that one reads it.
  const auto le32 = [](Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  Bytes chunk = {'M', 'D', '5', ' '};
  const Bytes md5 = stored ? *stored : md5_bytes(md5sum_of(pcm.samples));
  le32(chunk, static_cast<std::uint32_t>(md5.size()));
  chunk.insert(chunk.end(), md5.begin(), md5.end());
  // The pad byte is added after the size is written, so the size does not count it. The 8-byte
  // header is even, so the total is odd just when the body is.
  if (chunk.size() % 2 != 0) chunk.push_back(0);
  Bytes fmt = {'f', 'm', 't', ' '};
  le32(fmt, 16);
  const auto le16 = [](Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
  };
  le16(fmt, 1);
  le16(fmt, pcm.channels);
  le32(fmt, pcm.sample_rate);
  // Bytes per second, followed by bytes per frame: 176400 and 4 for 16-bit stereo at 44100 Hz.
  le32(fmt, static_cast<std::uint32_t>(pcm.sample_rate * pcm.frame_bytes()));
  le16(fmt, static_cast<std::uint16_t>(pcm.frame_bytes()));
  le16(fmt, pcm.bits);
  Bytes data = {'d', 'a', 't', 'a'};
  le32(data, static_cast<std::uint32_t>(pcm.samples.size()));
  data.insert(data.end(), pcm.samples.begin(), pcm.samples.end());
  if (data.size() % 2 != 0) data.push_back(0);
  Bytes body = {'W', 'A', 'V', 'E'};
  body.insert(body.end(), fmt.begin(), fmt.end());
  if (!after_data) body.insert(body.end(), chunk.begin(), chunk.end());
  body.insert(body.end(), other_chunks.begin(), other_chunks.end());
  body.insert(body.end(), data.begin(), data.end());
  if (after_data) body.insert(body.end(), chunk.begin(), chunk.end());
  Bytes file = {'R', 'I', 'F', 'F'};
  // The RIFF size counts "WAVE", the chunks and their pad bytes, but not the 8 bytes of "RIFF" and
  // the size itself.
  le32(file, static_cast<std::uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}
