#include "tests/support/process.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <stdexcept>
#include <thread>

#include "platform/win32/utf16.h"

using namespace wavtwin;

namespace {

// One argument quoted so that the program's CommandLineToArgvW (or the C
// runtime's own parser) gives it back unchanged: backslashes are literal
// except before a quote, where they and the quote are escaped.
std::wstring quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"')
      out.append(2 * backslashes + 1, L'\\');
    else
      out.append(backslashes, L'\\');
    backslashes = 0;
    out.push_back(c);
  }
  out.append(2 * backslashes, L'\\');
  out.push_back(L'"');
  return out;
}

// The test's own environment with `set` on top (names match in any case,
// as Windows takes them), as the block CreateProcessW reads: sorted is not
// required, each entry ends with a NUL and the block with one more.
std::wstring environment_with(const std::vector<std::string>& set) {
  std::vector<std::wstring> entries;
  if (wchar_t* block = GetEnvironmentStringsW()) {
    for (const wchar_t* p = block; *p != L'\0'; p += std::wcslen(p) + 1) entries.emplace_back(p);
    FreeEnvironmentStringsW(block);
  }
  for (const std::string& pair : set) {
    const std::wstring wide = utf16_from_utf8(pair);
    const std::size_t equals = wide.find(L'=', 1);
    if (equals == std::wstring::npos) throw std::invalid_argument("run_process: not NAME=VALUE");
    const std::wstring name = wide.substr(0, equals + 1);
    std::erase_if(entries, [&](const std::wstring& e) {
      return e.size() >= name.size() && _wcsnicmp(e.c_str(), name.c_str(), name.size()) == 0;
    });
    entries.push_back(wide);
  }
  std::wstring block;
  for (const std::wstring& e : entries) block += e + L'\0';
  block += L'\0';
  return block;
}

// A handle closed when its owner goes.
struct Handle {
  HANDLE h = nullptr;
  Handle() = default;
  explicit Handle(HANDLE handle) : h(handle) {}
  Handle(Handle&& other) noexcept : h(other.h) { other.h = nullptr; }
  Handle& operator=(Handle&& other) noexcept {
    std::swap(h, other.h);
    return *this;
  }
  ~Handle() {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

// A pipe whose write end the program inherits and whose read end stays here.
struct Pipe {
  Handle read;
  Handle write;
};

Pipe inheritable_pipe() {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE r = nullptr;
  HANDLE w = nullptr;
  if (!CreatePipe(&r, &w, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
  SetHandleInformation(r, HANDLE_FLAG_INHERIT, 0);
  return Pipe{Handle(r), Handle(w)};
}

// Until the program's end closes the pipe: a read that succeeds with no
// bytes is the program writing none, not the end of its output.
void read_all(HANDLE from, std::string& into) {
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(from, chunk, sizeof chunk, &got, nullptr)) into.append(chunk, got);
}

}  // namespace

ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options) {
  // What only Linux gives a test is refused loudly: a test that needs it
  // skips itself on Windows first.
  if (options.as_nobody || options.err_on_terminal || options.signal_when)
    throw std::logic_error("run_process: no other user, terminal or signal on Windows");
  if (argv.empty()) throw std::invalid_argument("run_process: no program");

  std::wstring command;
  for (const std::string& arg : argv) {
    if (!command.empty()) command += L' ';
    command += quoted(utf16_from_utf8(arg));
  }
  const std::wstring program = utf16_from_utf8(argv.front());
  const std::wstring cwd = options.cwd.wstring();
  std::wstring environment = environment_with(options.env_set);

  Pipe out = inheritable_pipe();
  Pipe err = inheritable_pipe();
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  Handle nothing(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nothing.h;
  startup.hStdOutput = out.write.h;
  startup.hStdError = err.write.h;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                      CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(),
                      cwd.empty() ? nullptr : cwd.c_str(), &startup, &started)) {
    ProcessResult refused;
    refused.exit_status = 127;
    refused.err = "process: cannot start " + argv.front() + " (error " +
                  std::to_string(GetLastError()) + ")\n";
    // On the test's own standard error too: a test that looks only at the
    // status would fail without saying why.
    std::fputs(refused.err.c_str(), stderr);
    return refused;
  }
  const Handle process(started.hProcess);
  CloseHandle(started.hThread);
  // Only the program holds the write ends now, so its exit ends the reads.
  out.write = Handle();
  err.write = Handle();
  nothing = Handle();

  ProcessResult result;
  std::thread out_reader(read_all, out.read.h, std::ref(result.out));
  std::thread err_reader(read_all, err.read.h, std::ref(result.err));
  const auto limit = options.time_limit.count();
  const DWORD wait =
      limit >= static_cast<long long>(INFINITE - 1) ? INFINITE - 1 : static_cast<DWORD>(limit);
  if (WaitForSingleObject(process.h, wait) == WAIT_TIMEOUT) {
    TerminateProcess(process.h, 137);
    WaitForSingleObject(process.h, INFINITE);
    result.timed_out = true;
  }
  out_reader.join();
  err_reader.join();
  DWORD code = 0;
  GetExitCodeProcess(process.h, &code);
  result.exit_status = static_cast<int>(code);
  return result;
}
