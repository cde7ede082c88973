/*
 * Gives the fixed spellings that reports use for outcomes, checksum kinds and digests.
 */
#include "report/run_report.h"

namespace wavtwin {

// A value outside the enumerators falls through to "not_found".
const char* outcome_name(ResyncOutcome outcome) {
  switch (outcome) {
    case ResyncOutcome::not_found: return "not_found";
    case ResyncOutcome::file1_dropped: return "file1_dropped";
    case ResyncOutcome::file2_dropped: return "file2_dropped";
    case ResyncOutcome::corrupted: return "corrupted";
    case ResyncOutcome::corrupted_file1_dropped: return "corrupted_file1_dropped";
    case ResyncOutcome::corrupted_file2_dropped: return "corrupted_file2_dropped";
  }
  return "not_found";
}

// The high half of each byte comes first and zeros are kept, so 0x0a gives "0a" and the text is 32
// characters long.
std::string digest_hex(const std::array<std::uint8_t, 16>& digest) {
  static const char hex[] = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t b : digest) {
    text += hex[b >> 4];
    text += hex[b & 15];
  }
  return text;
}

const char* checksum_kind_name(ChecksumKind kind) {
  return kind == ChecksumKind::flac_md5 ? "flac_md5" : "bwf_md5";
}

}  // namespace wavtwin
