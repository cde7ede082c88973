/*
 * Turns a RunReport into a JSON text in two parts. The files and the summary are built as a
 * document and dumped with an empty array for the differences; the text of the differences,
 * written straight into the output string, then takes that array's place. A report with an error
 * becomes the short error object instead.
 */
#include "report/json_report.h"

#include <nlohmann/json.hpp>

#include "report/difference_json.h"

namespace wavtwin {

namespace {

using nlohmann::ordered_json;

// File names are bytes, not always UTF-8; a byte that is not becomes U+FFFD
// rather than an exception.
std::string dumped(const ordered_json& document) {
  return document.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

ordered_json file_json(const FileFacts& file) {
  ordered_json facts = {
      {"name", file.name},
      {"sample_rate", file.sample_rate},
      {"channels", file.channels},
      {"bits_per_sample", file.bits_per_sample},
      {"bytes_per_sec", file.bytes_per_sec},
      {"block_align", file.block_align},
      {"data_bytes", file.data_bytes},
      {"frames", file.frames},
      {"silence_frames", file.silence_frames},
  };
  if (file.decoded) {
    facts["container"] = file.decoded->container;
    facts["encoding"] = file.decoded->encoding;
    facts["sample_kind"] = file.decoded->sample_kind;
  }
  if (file.decoded) {
    // Null stays when the decoded file stores no checksum; for a file that was not decoded the key
    // is absent.
    facts["checksum"] = nullptr;
    if (file.checksum && file.checksum->unusable_bytes) {
      // "matches" is null here, neither true nor false, as a digest of the wrong length cannot be
      // compared.
      facts["checksum"] = {{"kind", checksum_kind_name(file.checksum->kind)},
                           {"chunk_bytes", *file.checksum->unusable_bytes},
                           {"matches", nullptr}};
    } else if (file.checksum) {
      facts["checksum"] = {{"kind", checksum_kind_name(file.checksum->kind)},
                           {"stored", digest_hex(file.checksum->stored)},
                           {"computed", digest_hex(file.checksum->computed)},
                           {"matches", file.checksum->matches()}};
    }
  }
  // Left out at 0, so a reader takes a missing key as none.
  if (file.trailing_bytes > 0) facts["trailing_bytes"] = file.trailing_bytes;
  if (file.frames_past_length > 0) facts["frames_past_length"] = file.frames_past_length;
  return facts;
}

ordered_json frame_pair(std::int64_t frame1, std::int64_t frame2) {
  return {{"file1", frame1}, {"file2", frame2}};
}

}  // namespace

std::string json_report(const RunReport& report) {
  if (report.error) return json_error(*report.error);
  // In these braces the library makes an object of a list of pairs that start with a string, and
  // an array of other lists; "files" holds two objects and so becomes an array.
  const ordered_json document = {
      {"files", {file_json(report.files[0]), file_json(report.files[1])}},
      {"frame_bytes", report.frame_bytes},
      {"differences", ordered_json::array()},
      {"summary",
       {
           {"compared", report.summary.compared},
           {"differences", report.summary.differences},
           {"dropped", report.summary.dropped},
           {"not_compared", frame_pair(report.summary.not_compared1, report.summary.not_compared2)},
       }},
  };
  // The differences go in as text where the empty array stands: a line of
  // its own, so never inside a string, where a line break is escaped.
  const std::string outline = dumped(document);
  // The two spaces pick out the top-level key: the summary has a "differences" of its own, but
  // four spaces deep and with a number.
  const std::string placeholder = "\n  \"differences\": []";
  // The position of the opening bracket. Both brackets are left out of the copied outline, so the
  // appended text has to bring its own.
  const std::size_t at = outline.find(placeholder) + placeholder.size() - 2;
  std::string text;
  text.reserve(outline.size() + 640 * report.differences.size());
  text.append(outline, 0, at);
  append_differences_json(text, report, 2);
  text.append(outline, at + 2);
  return text;
}

std::string json_error(const std::string& text) { return dumped(ordered_json{{"error", text}}); }

}  // namespace wavtwin
