#include "report/json_report.h"

#include <cmath>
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

// Seconds to the microsecond, which tells apart the frames of any rate up
// to 500 kHz.
ordered_json seconds_pair(std::int64_t frame1, std::int64_t frame2, std::uint32_t rate) {
  if (rate == 0) return nullptr;
  const auto seconds = [rate](std::int64_t frame) {
    return static_cast<double>(std::llround(static_cast<double>(frame) * 1e6 / rate)) / 1e6;
  };
  return {{"file1", seconds(frame1)}, {"file2", seconds(frame2)}};
}

ordered_json levels_json(const std::vector<std::optional<double>>& levels, bool integers) {
  ordered_json out = ordered_json::array();
  for (const std::optional<double>& level : levels) {
    if (!level) {
      out.push_back(nullptr);
    } else if (integers) {
      out.push_back(std::llround(*level));
    } else {
      out.push_back(*level);
    }
  }
  return out;
}

const char* stretch_kind_name(StretchKind kind) {
  switch (kind) {
    case StretchKind::zeroed_in_file1: return "zeroed_in_file1";
    case StretchKind::zeroed_in_file2: return "zeroed_in_file2";
    case StretchKind::other: return "other";
  }
  return "other";
}

const char* only_in_one_name(OnlyInOneKind kind) {
  switch (kind) {
    case OnlyInOneKind::silence: return "silence";
    case OnlyInOneKind::repeat: return "repeat";
    case OnlyInOneKind::other: return "other";
  }
  return "other";
}

// Every change that holds at once, in one object: the kinds, and the
// member that measures each kind that has one.
ordered_json relation_json(const Relation& r) {
  ordered_json kinds = ordered_json::array();
  ordered_json out = ordered_json::object();
  if (r.unrelated) kinds.push_back("unrelated");
  if (!r.map.empty()) kinds.push_back("channels_swapped");
  if (r.polarity_inverted) kinds.push_back("polarity_inverted");
  if (r.gain_db) kinds.push_back("gain");
  if (r.dc_offset) kinds.push_back("dc_offset");
  if (r.bits) kinds.push_back("requantized");
  out["kinds"] = std::move(kinds);
  if (!r.map.empty()) out["map"] = r.map;
  if (r.gain_db) out["db"] = *r.gain_db;
  if (r.dc_offset) out["value"] = *r.dc_offset;
  if (r.bits) out["bits"] = *r.bits;
  return out;
}

ordered_json difference_json(const Difference& d, const std::optional<DifferenceAnalysis>& a,
                             std::uint32_t rate) {
  const bool resolved = d.finding.outcome != ResyncOutcome::not_found;
  ordered_json out = {
      {"at", frame_pair(d.frame1, d.frame2)},
      {"outcome", outcome_name(d.finding.outcome)},
      {"corrupted", resolved ? d.finding.corrupted : 0},
      {"dropped", resolved ? d.finding.dropped : 0},
      {"agree", resolved ? frame_pair(d.agree1, d.agree2) : ordered_json(nullptr)},
      {"at_seconds", seconds_pair(d.frame1, d.frame2, rate)},
      {"agree_seconds", resolved ? seconds_pair(d.agree1, d.agree2, rate) : ordered_json(nullptr)},
      {"channels_differing", nullptr},
      {"peak_difference", nullptr},
      {"peak_dbfs", nullptr},
      {"kind", nullptr},
      {"only_in_one", nullptr},
      {"relation", nullptr},
  };
  if (!a) return out;
  out["channels_differing"] = a->channels_differing;
  out["peak_difference"] = levels_json(a->peak_difference, a->integers);
  out["peak_dbfs"] = levels_json(a->peak_dbfs, false);
  if (a->kind) out["kind"] = stretch_kind_name(*a->kind);
  if (a->only_in_one) {
    out["only_in_one"] = {{"kind", only_in_one_name(a->only_in_one->kind)},
                          {"peak_dbfs", levels_json(a->only_in_one->peak_dbfs, false)}};
  }
  if (a->relation) out["relation"] = relation_json(*a->relation);
  return out;
}

}  // namespace

std::string json_report(const RunReport& report) {
  if (report.error) return json_error(*report.error);
  ordered_json differences = ordered_json::array();
  const std::optional<DifferenceAnalysis> none;
  for (std::size_t i = 0; i < report.differences.size(); ++i) {
    differences.push_back(difference_json(report.differences[i],
                                          i < report.analyses.size() ? report.analyses[i] : none,
                                          report.files[0].sample_rate));
  }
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
