#include "cli/any_format_hint.h"

#include <sys/stat.h>

#include <cstdio>

#include "decode/sound_file.h"

namespace wavtwin {

namespace {

// How a file that libsndfile reads losslessly is stored; empty for any
// other file.
struct Probe {
  SoundFile file;
  bool opened = false;
  // Only a regular file: a pipe has been read by the refused run already,
  // and a device could go on for ever.
  explicit Probe(const std::string& name) {
    struct stat st {};
    std::string why;
    opened = stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
             sound_open(name, file, why) == SoundOpen::opened;
  }
  ~Probe() {
    if (opened) sound_close(file);
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  std::string described() const { return container_name(file) + ", " + encoding_name(file); }
};

}  // namespace

std::optional<std::string> any_format_hint(const RefusalKept& kept, const std::string& file1,
                                           const std::string& file2) {
  if (kept.kind == RefusalKind::cannot_open && (kept.which == 1 || kept.which == 2)) {
    const std::string& name = kept.which == 1 ? file1 : file2;
    const Probe probe(name);
    if (!probe.opened) return std::nullopt;
    return "wavtwin-cli: --any-format compares " + name + " by its decoded samples (" +
           probe.described() + ")";
  }
  if (kept.kind == RefusalKind::bad_format) {
    const Probe probe1(file1);
    const Probe probe2(file2);
    if (!probe1.opened || !probe2.opened) return std::nullopt;
    if (!sound_formats_agree(probe1.file, probe2.file)) return std::nullopt;
    return "wavtwin-cli: --any-format compares the two files by their decoded samples (" +
           probe1.described() + "; " + probe2.described() + ")";
  }
  return std::nullopt;
}

void tell_any_format_hint(const RefusalKept& kept, const CommandLine& cl) {
  if (const std::optional<std::string> hint = any_format_hint(kept, cl.file1, cl.file2)) {
    std::fprintf(stderr, "%s\n", hint->c_str());
  }
}

}  // namespace wavtwin
