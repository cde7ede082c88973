#include "tests/support/process.h"

#include <filesystem>
#include <fstream>
#include <sstream>

std::string cli_path() { return WAVTWIN_CLI_PATH; }

ProcessResult run_cli(const std::vector<std::string>& args, const ProcessOptions& options) {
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
