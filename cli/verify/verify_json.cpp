/*
 * Builds a JSON document in three pieces of text that are valid only when joined: the opening
 * leaves its object and the entries array open, each entry brings its own separator, and the
 * closing ends both. The caller must therefore write the opening once, the entries in turn and the
 * closing even after an interrupted run. Nothing is kept between the calls, so the whole document
 * never has to sit in memory.
 */
#include "cli/verify/verify_json.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "cli/recursive/shown_name.h"

namespace wavtwin {

namespace {

using nlohmann::ordered_json;

std::string dumped(const ordered_json& value) {
  // An indent of -1 keeps each value on one line, and non-ASCII text stays as UTF-8. The `replace`
  // handler matters for strings that are not valid UTF-8: with the default one dump would throw.
  return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

ordered_json shown_list(const std::vector<std::string>& texts) {
  ordered_json list = ordered_json::array();
  for (const std::string& text : texts) list.push_back(shown_name(text));
  return list;
}

}  // namespace

std::string verify_json_opening(const std::vector<std::string>& paths,
                                const std::optional<std::string>& against,
                                const std::vector<std::string>& list_errors) {
  ordered_json head = {{"paths", shown_list(paths)}};
  if (against) {
    head["against"] = shown_name(*against);
    head["list_errors"] = shown_list(list_errors);
  }
  std::string text = dumped(head);
  // `{"paths":["a"]}` loses its last brace here, and verify_json_closing supplies it again at the
  // very end.
  text.pop_back();  // the closing brace, for the entries to follow
  return text + ",\n  \"entries\": [";
}

std::string verify_json_entry(const VerifyItem& item, const FileCheck& check, bool first) {
  const Outcome outcome = outcome_of(item, check);
  // The path as the lines show it: names are bytes, and this form keeps
  // every one of them apart, where U+FFFD would not.
  ordered_json entry = {{"path", shown_name(item.path)}, {"result", outcome_name(outcome)}};
  if (item.kind == VerifyItem::Kind::skipped || item.kind == VerifyItem::Kind::walk_trouble) {
    entry["why"] = shown_name(item.why);
  }
  if (item.kind == VerifyItem::Kind::file) {
    if (!check.format.empty()) entry["format"] = check.format;
    entry["problems"] = shown_list(check.problems);
    entry["notes"] = shown_list(check.notes);
    if (!check.checked.empty()) entry["checked"] = check.checked;
    // Rounded to milliseconds: 1.23456 becomes 1.235.
    entry["seconds"] = std::round(check.seconds * 1000) / 1000;
    if (check.audio_md5) entry["audio_md5"] = md5_hex(*check.audio_md5);
    if (check.stored_md5) entry["stored_md5"] = md5_hex(*check.stored_md5);
  }
  // Stands outside the block for files because a missing item carries the list's MD5 too.
  if (item.listed) entry["listed_md5"] = md5_hex(*item.listed);
  return std::string(first ? "\n    " : ",\n    ") + dumped(entry);
}

std::string verify_json_closing(const VerifyTotals& t, bool interrupted, int exit_status) {
  ordered_json all = {{"files", t.files},
                      {"ok", t.ok},
                      {"no_checksum", t.no_checksum},
                      {"damaged", t.damaged},
                      {"unreadable", t.unreadable}};
  if (t.against) {
    all["differs"] = t.differs;
    all["missing"] = t.missing;
    all["not_in_the_list"] = t.not_listed;
    all["list_errors"] = t.list_errors;
  }
  all["skipped"] = t.skipped;
  all["walk_trouble"] = t.walk_trouble;
  // Hours to two decimals: 5000 seconds / 36 is 138.9, rounded to 139, which gives 1.39.
  all["hours_read"] = std::round(t.seconds / 36) / 100;
  return "\n  ],\n  \"totals\": " + dumped(all) +
         ",\n  \"interrupted\": " + (interrupted ? "true" : "false") +
         ",\n  \"exit_status\": " + std::to_string(exit_status) + "\n}";
}

}  // namespace wavtwin
