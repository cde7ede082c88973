#include "tests/support/process.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

std::string cli_path() { return WAVTWIN_CLI_PATH; }

namespace {

std::filesystem::path utf8_path(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

// With WAVTWIN_KEEP_RUNS=DIR, every run with --any-format is also kept
// there, so that another build of wavtwin-cli can be held to the same runs:
// DIR/N/ holds a copy of each file and folder it names (a name that leads
// nowhere stays one that leads nowhere), and DIR/N/args its arguments, one
// a line, those names made relative to DIR/N.
void keep_run(const std::vector<std::string>& args, const ProcessOptions& options) {
  const char* keep = std::getenv("WAVTWIN_KEEP_RUNS");
  if (keep == nullptr || *keep == '\0' || !options.cwd.empty() || !options.env_set.empty()) return;
  if (std::find(args.begin(), args.end(), "-a") == args.end() &&
      std::find(args.begin(), args.end(), "--any-format") == args.end()) {
    return;
  }
  namespace fs = std::filesystem;
  static int kept = 0;
  const fs::path into = fs::path(keep) / std::to_string(++kept);
  fs::create_directories(into);
  std::ofstream list(into / "args", std::ios::binary);
  int named = 0;
  for (const std::string& arg : args) {
    const fs::path path = utf8_path(arg);
    std::error_code error;
    if (!path.is_absolute()) {
      list << arg << "\n";
      continue;
    }
    // Each name its own folder, so that two files of one name stay two.
    const fs::path kept_as = fs::path(std::to_string(++named)) / path.filename();
    fs::create_directories(into / kept_as.parent_path());
    if (fs::is_regular_file(path, error)) {
      fs::copy_file(path, into / kept_as, error);
    } else if (fs::is_directory(path, error)) {
      fs::copy(path, into / kept_as, fs::copy_options::recursive, error);
    }
    const std::u8string relative = kept_as.generic_u8string();
    list << std::string(relative.begin(), relative.end()) << "\n";
  }
}

}  // namespace

ProcessResult run_cli(const std::vector<std::string>& args, const ProcessOptions& options) {
  keep_run(args, options);
  std::vector<std::string> argv{cli_path()};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_process(argv, options);
}

std::string read_file(const std::string& path) {
  // The name is UTF-8 on every platform, as the programs take it.
  std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())),
                   std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
