/*
 * Boils an item and its check down to one Outcome, and derives the rest from that: the word shown,
 * the JSON name, the details, the counts and the exit status. outcome_of is the one place where
 * the file's own checks and the fingerprint list are weighed against each other. count_outcome
 * gathers the outcomes in a VerifyTotals, which the totals line and the exit status read once the
 * run is over.
 */
#include "cli/verify/verify_lines.h"

#include "cli/exit_status.h"
#include "cli/recursive/folder_lines.h"
#include "cli/recursive/shown_name.h"

namespace wavtwin {

namespace {

// One past the longest word but the list's own, so that the paths line up.
constexpr std::size_t word_column = 12;

std::string joined(const std::vector<std::string>& parts, const char* between) {
  std::string text;
  // The separator depends on the text so far, not on the position, so an empty first part leaves
  // no mark: "", "x", "y" gives "x, y". verify_details relies on this when the format is empty.
  for (const std::string& part : parts) text += (text.empty() ? "" : between) + part;
  return text;
}

}  // namespace

Outcome outcome_of(const VerifyItem& item, const FileCheck& check) {
  switch (item.kind) {
    case VerifyItem::Kind::missing: return Outcome::missing;
    case VerifyItem::Kind::not_listed: return Outcome::not_listed;
    case VerifyItem::Kind::skipped: return Outcome::skipped;
    case VerifyItem::Kind::walk_trouble: return Outcome::walk_trouble;
    case VerifyItem::Kind::file: break;
  }
  // The file's own verdict comes before the list: a damaged file stays damaged even if its samples
  // give the listed MD5.
  if (check.word == CheckWord::unreadable) return Outcome::unreadable;
  if (check.word == CheckWord::damaged) return Outcome::damaged;
  if (item.listed) {
    // A listed file whose samples gave no MD5 cannot be compared, so it counts as unreadable
    // rather than as differing.
    if (!check.audio_md5) return Outcome::unreadable;
    // A match with the list is enough for ok, also for a file that has no checksum of its own.
    return *check.audio_md5 == *item.listed ? Outcome::ok : Outcome::differs;
  }
  return check.word == CheckWord::ok ? Outcome::ok : Outcome::no_checksum;
}

const char* outcome_word(Outcome outcome) {
  switch (outcome) {
    case Outcome::ok: return "ok";
    case Outcome::no_checksum: return "no checksum";
    case Outcome::damaged: return "damaged";
    case Outcome::unreadable: return "unreadable";
    case Outcome::differs: return "differs";
    case Outcome::missing: return "missing";
    case Outcome::not_listed: return "not in the list";
    case Outcome::skipped: return "skipped";
    case Outcome::walk_trouble: return "trouble";
  }
  return "trouble";
}

std::string outcome_name(Outcome outcome) {
  // Its word is plain "trouble", so replacing spaces would not give this name. For the others it
  // does: "not in the list" becomes "not_in_the_list".
  if (outcome == Outcome::walk_trouble) return "walk_trouble";
  std::string name = outcome_word(outcome);
  for (char& c : name) c = c == ' ' ? '_' : c;
  return name;
}

std::string verify_details(const VerifyItem& item, const FileCheck& check) {
  const Outcome outcome = outcome_of(item, check);
  switch (outcome) {
    case Outcome::missing: return "listed, not found";
    case Outcome::not_listed: return "";
    case Outcome::skipped:
    case Outcome::walk_trouble: return shown_name(item.why);
    case Outcome::unreadable: {
      std::vector<std::string> parts = check.problems;
      // outcome_of also says unreadable when only the MD5 for the list is lacking; there may be no
      // problem to name then, and the reason for the lack takes its place.
      if (parts.empty()) parts.push_back(check.no_audio_md5);
      return shown_name((check.format.empty() ? "" : check.format + ", ") + joined(parts, "; "));
    }
    default: break;
  }
  std::vector<std::string> parts{check.format};
  // This outcome arises only after outcome_of has compared both digests, so `listed` and
  // `audio_md5` have values here.
  if (outcome == Outcome::differs) {
    parts.push_back("audio differs from the list's" +
                    (item.listed_path == item.relative ? "" : " for " + item.listed_path) +
                    ": listed " + md5_hex(*item.listed) + ", samples give " +
                    md5_hex(*check.audio_md5));
  } else if (outcome == Outcome::ok && item.listed) {
    // The listed path is named only where it is not the file's own, as for a FLAC copy matched
    // with a WAV entry.
    parts.push_back(item.listed_path == item.relative ? std::string("audio as listed")
                                                      : "audio as listed for " + item.listed_path);
  }
  for (const std::string& problem : check.problems) parts.push_back(problem);
  if (outcome != Outcome::damaged && !check.checked.empty())
    parts.push_back(check.checked + " holds");
  for (const std::string& note : check.notes) parts.push_back(note);
  // Only the format has been put in so far, so the line says at least that the file was read to
  // its end.
  if (parts.size() == 1 && outcome == Outcome::no_checksum) parts.push_back("read whole");
  // Names from the list and texts from the file are joined raw above and pass through shown_name
  // once, here.
  return shown_name(joined(parts, ", "));
}

std::string verify_line(const VerifyItem& item, const FileCheck& check) {
  const std::string details = verify_details(item, check);
  return padded(outcome_word(outcome_of(item, check)), word_column) + shown_name(item.path) +
         (details.empty() ? "" : "  " + details);
}

void count_outcome(VerifyTotals& t, Outcome outcome, const FileCheck& check) {
  // Missing and unlisted items count as files too, so `files` is the sum of the seven counts from
  // ok to not_listed.
  if (outcome != Outcome::skipped && outcome != Outcome::walk_trouble) ++t.files;
  t.seconds += check.seconds;
  switch (outcome) {
    case Outcome::ok: ++t.ok; break;
    case Outcome::no_checksum: ++t.no_checksum; break;
    case Outcome::damaged: ++t.damaged; break;
    case Outcome::unreadable: ++t.unreadable; break;
    case Outcome::differs: ++t.differs; break;
    case Outcome::missing: ++t.missing; break;
    case Outcome::not_listed: ++t.not_listed; break;
    case Outcome::skipped: ++t.skipped; break;
    case Outcome::walk_trouble: ++t.walk_trouble; break;
  }
}

std::string verify_totals_line(const VerifyTotals& t) {
  const auto n = [](std::int64_t v) { return std::to_string(v); };
  std::string line = padded("total", word_column) + "files " + n(t.files) + ": ok " + n(t.ok) +
                     ", no checksum " + n(t.no_checksum) + ", damaged " + n(t.damaged) +
                     ", unreadable " + n(t.unreadable);
  if (t.against) {
    line += "; differs " + n(t.differs) + ", missing " + n(t.missing) + ", not in the list " +
            n(t.not_listed) + ", list errors " + n(t.list_errors);
  }
  return line + "; skipped " + n(t.skipped) + ", walk trouble " + n(t.walk_trouble) + "; " +
         hours_text(t.seconds) + " hours of audio read";
}

int verify_exit_status(const VerifyTotals& t) {
  // Trouble outranks difference: one unreadable file among ten that differ still gives
  // exit_trouble. Files without a checksum change nothing here, while a skipped one is enough for
  // exit_different.
  if (t.unreadable > 0 || t.walk_trouble > 0 || t.list_errors > 0) return exit_trouble;
  if (t.damaged > 0 || t.differs > 0 || t.missing > 0 || t.not_listed > 0 || t.skipped > 0) {
    return exit_different;
  }
  return exit_same;
}

}  // namespace wavtwin
