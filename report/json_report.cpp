#include "report/json_report.h"

#include <nlohmann/json.hpp>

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
  return facts;
}

ordered_json frame_pair(std::int64_t frame1, std::int64_t frame2) {
  return {{"file1", frame1}, {"file2", frame2}};
}

ordered_json difference_json(const Difference& d) {
  const bool resolved = d.finding.outcome != ResyncOutcome::not_found;
  return {
      {"at", frame_pair(d.frame1, d.frame2)},
      {"outcome", outcome_name(d.finding.outcome)},
      {"corrupted", resolved ? d.finding.corrupted : 0},
      {"dropped", resolved ? d.finding.dropped : 0},
      {"agree", resolved ? frame_pair(d.agree1, d.agree2) : ordered_json(nullptr)},
  };
}

}  // namespace

std::string json_report(const RunReport& report) {
  if (report.error) return json_error(*report.error);
  ordered_json differences = ordered_json::array();
  for (const Difference& d : report.differences) differences.push_back(difference_json(d));
  const ordered_json document = {
      {"files", {file_json(report.files[0]), file_json(report.files[1])}},
      {"frame_bytes", report.frame_bytes},
      {"differences", std::move(differences)},
      {"summary",
       {
           {"compared", report.summary.compared},
           {"differences", report.summary.differences},
           {"dropped", report.summary.dropped},
           {"not_compared", frame_pair(report.summary.not_compared1, report.summary.not_compared2)},
       }},
  };
  return dumped(document);
}

std::string json_error(const std::string& text) { return dumped(ordered_json{{"error", text}}); }

}  // namespace wavtwin
