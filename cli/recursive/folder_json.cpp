/*
 * Builds one JSON object as pieces of text that fit together only in order: the opening leaves the
 * "entries" array open, each entry brings its own separator, and the closing ends the array and
 * the object. Nothing is kept between calls, so the caller can write each piece as soon as it has
 * the item, and must itself say which entry is the first.
 */
#include "cli/recursive/folder_json.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "cli/recursive/shown_name.h"

namespace wavtwin {

namespace {

using nlohmann::ordered_json;

// An indent of -1 keeps each value on one line. The `replace` handler turns invalid UTF-8 into
// U+FFFD, where the library's default would throw; the folder names need this, as they come in
// without shown_name.
std::string dumped(const ordered_json& value) {
  return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

const char* kind_name(FolderItem::Kind kind) {
  switch (kind) {
    case FolderItem::Kind::pair: return "pair";
    case FolderItem::Kind::only_in_1: return "only_in_1";
    case FolderItem::Kind::only_in_2: return "only_in_2";
    case FolderItem::Kind::skipped: return "skipped";
    case FolderItem::Kind::trouble: return "walk_trouble";
    case FolderItem::Kind::ambiguous: return "ambiguous";
  }
  return "walk_trouble";
}

}  // namespace

std::string folder_json_opening(const std::string& folder1, const std::string& folder2) {
  return "{\n  \"folders\": " + dumped(ordered_json::array({folder1, folder2})) +
         ",\n  \"entries\": [";
}

std::string folder_json_entry(const FolderItem& item, const PairRun* run, bool first) {
  // The path as the lines show it: names are bytes, and this form keeps
  // every one of them apart, where U+FFFD would not.
  ordered_json entry = {{"path", item.path.empty() ? "." : shown_name(item.path)},
                        {"kind", kind_name(item.kind)}};
  if (item.kind == FolderItem::Kind::pair) {
    if (!item.path2.empty()) entry["path2"] = shown_name(item.path2);
    // A pair without a run is given as "trouble", as in the text lines.
    entry["verdict"] = verdict_word(run != nullptr ? run->verdict : Verdict::trouble);
    // The key is there only when a file failed, and lists the sides: [2] when just the file of
    // tree 2 did.
    if (run != nullptr && (run->checksum_failed1 || run->checksum_failed2)) {
      ordered_json failed = ordered_json::array();
      if (run->checksum_failed1) failed.push_back(1);
      if (run->checksum_failed2) failed.push_back(2);
      entry["checksum_failed"] = failed;
    }
    // The pair's report is parsed and nested as an object, not as a quoted string, so `run->json`
    // must be one complete document: parse throws on anything else. An empty one gets an error
    // object, so "report" is present for every pair.
    entry["report"] = run != nullptr && !run->json.empty()
                          ? ordered_json::parse(run->json)
                          : ordered_json{{"error", "not compared"}};
  } else if (item.kind == FolderItem::Kind::skipped || item.kind == FolderItem::Kind::trouble) {
    entry["side"] = item.side;
    entry["why"] = item.why;
    // Entries below this path in the other tree make a folder of it there,
    // which the line tells by the files it names.
    if (!item.other.empty()) {
      entry["other"] = item.other;
    } else if (!item.hidden.empty()) {
      entry["other"] = "a folder";
    }
    // Only the number of hidden entries is given here; the text line names them.
    if (!item.hidden.empty()) entry["hides"] = item.hidden.size();
  } else if (item.kind == FolderItem::Kind::ambiguous) {
    const auto shown = [](const std::vector<std::string>& paths) {
      ordered_json list = ordered_json::array();
      for (const std::string& p : paths) list.push_back(shown_name(p));
      return list;
    };
    // Each inner list starts with a string, so the library makes an object with the keys "1" and
    // "2", not an array.
    entry["candidates"] = {{"1", shown(item.candidates1)}, {"2", shown(item.candidates2)}};
  }
  // With the separator in front, the array is valid wherever the entries stop, also after an
  // interrupt.
  return std::string(first ? "\n    " : ",\n    ") + dumped(entry);
}

std::string folder_json_closing(const FolderTotals& t, bool interrupted, int exit_status) {
  const ordered_json totals = {
      {"pairs", t.pairs},         {"same", t.same},
      {"differ", t.differ},       {"trouble", t.trouble},
      {"only_in_1", t.only_in_1}, {"only_in_2", t.only_in_2},
      {"skipped", t.skipped},     {"walk_trouble", t.walk_trouble},
  };
  ordered_json all = totals;
  if (t.checksums) all["checksum_failed"] = t.checksum_failed;
  // Seconds divided by 36 are hundredths of an hour, rounded there and then scaled: 5400 gives
  // 150, then 1.5.
  all["hours_compared"] = std::round(t.seconds / 36) / 100;
  return "\n  ],\n  \"totals\": " + dumped(all) +
         ",\n  \"interrupted\": " + (interrupted ? "true" : "false") +
         ",\n  \"exit_status\": " + std::to_string(exit_status) + "\n}";
}

}  // namespace wavtwin
