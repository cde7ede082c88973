#include "cli/any_format_hint.h"

#include <sys/stat.h>

#include <cstdio>

#include "decode/sound_file.h"

namespace wavtwin {

namespace {

// The file when libsndfile reads it losslessly; empty for any other file.
// Only a regular file: a pipe has been read by the refused run already, and
// a device could go on for ever.
std::optional<SoundFile> lossless(const std::string& name) {
  struct stat st {};
  if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  Result<SoundFile> file = sound_open(name);
  if (!file || !file->kind) return std::nullopt;
  return std::move(*file);
}

std::string described(const SoundFile& file) {
  return container_name(file) + ", " + encoding_name(file);
}

}  // namespace

std::optional<std::string> any_format_hint(const RefusalKept& kept, const std::string& file1,
                                           const std::string& file2) {
  if (kept.kind == RefusalKind::cannot_open && (kept.which == 1 || kept.which == 2)) {
    const std::string& name = kept.which == 1 ? file1 : file2;
    const std::optional<SoundFile> file = lossless(name);
    if (!file) return std::nullopt;
    return "wavtwin-cli: --any-format compares " + name + " by its decoded samples (" +
           described(*file) + ")";
  }
  if (kept.kind == RefusalKind::bad_format) {
    const std::optional<SoundFile> one = lossless(file1);
    const std::optional<SoundFile> two = lossless(file2);
    if (!one || !two || !sound_formats_agree(*one, *two)) return std::nullopt;
    return "wavtwin-cli: --any-format compares the two files by their decoded samples (" +
           described(*one) + "; " + described(*two) + ")";
  }
  return std::nullopt;
}

void tell_any_format_hint(const RefusalKept& kept, const CommandLine& cl) {
  if (const std::optional<std::string> hint = any_format_hint(kept, cl.file1, cl.file2)) {
    std::fprintf(stderr, "%s\n", hint->c_str());
  }
}

}  // namespace wavtwin
