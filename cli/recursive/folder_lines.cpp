/*
 * Puts items, totals and logs into the text of folder mode, and keeps the counts that the totals
 * line and the exit status are drawn from. item_line joins a padded word, the path and the
 * details, each from a helper of its own that the HTML page uses too. count_item has to see every
 * delivered item once before totals_line or folder_exit_status is asked. A null run on a pair is
 * read as a comparison that did not take place.
 */
#include "cli/recursive/folder_lines.h"

#include <cstdio>

#include "cli/exit_status.h"
#include "cli/recursive/shown_name.h"

namespace wavtwin {

namespace {

// An empty path is the root itself, shown as ".".
std::string shown_path(const std::string& path) { return path.empty() ? "." : shown_name(path); }

// What the other tree holds at the item's path and below it.
std::string other_note(const FolderItem& item) {
  // Either part may be missing. With `other` empty and a.wav and b.wav hidden, the note is "2
  // files below it: a.wav, b.wav"; with neither part it is empty, and side_notes leaves that tree
  // out.
  std::string note = shown_name(item.other);
  if (!item.hidden.empty()) {
    const std::size_t n = item.hidden.size();
    note += (note.empty() ? "" : ", ") + std::to_string(n) + (n == 1 ? " file" : " files") +
            " below it:";
    for (std::size_t k = 0; k < n; ++k) note += (k == 0 ? " " : ", ") + shown_name(item.hidden[k]);
  }
  return note;
}

// Both trees' notes, tree 1 first.
std::string side_notes(const FolderItem& item) {
  const std::string self = "in " + std::to_string(item.side) + ": " + shown_name(item.why);
  const std::string other = other_note(item);
  if (other.empty()) return self;
  // Subtracting from 3 turns side 1 into 2 and 2 into 1.
  const std::string there = "in " + std::to_string(3 - item.side) + ": " + other;
  return item.side == 1 ? self + "; " + there : there + "; " + self;
}

// The recordings of each tree that an ambiguous item names.
std::string candidate_notes(const FolderItem& item) {
  const auto listed = [](const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& p : paths) text += (text.empty() ? "" : ", ") + shown_name(p);
    return text;
  };
  return "more than one file by this name: in 1: " + listed(item.candidates1) +
         "; in 2: " + listed(item.candidates2);
}

}  // namespace

std::string padded(const std::string& word, std::size_t column) {
  // The first case keeps at least one space after the word and keeps the unsigned subtraction from
  // wrapping. "same" gets six spaces; "only in 1", nine long, gets one and still ends at column
  // ten; "interrupted" runs past it and gets one.
  return word.size() + 1 >= column ? word + " " : word + std::string(column - word.size(), ' ');
}

std::string hours_text(double seconds) {
  char text[32];
  // For example, 5400 seconds give "1.50".
  std::snprintf(text, sizeof text, "%.2f", seconds / 3600);
  return text;
}

const char* verdict_word(Verdict verdict) {
  switch (verdict) {
    case Verdict::same: return "same";
    case Verdict::differ: return "differ";
    case Verdict::trouble: return "trouble";
  }
  return "trouble";
}

// Keeps `pairs` equal to same + differ + trouble: each branch that raises `pairs` raises exactly
// one of the three. Items of other kinds go to counters of their own.
void count_item(FolderTotals& totals, const FolderItem& item, const PairRun* run) {
  switch (item.kind) {
    case FolderItem::Kind::pair:
      ++totals.pairs;
      if (run != nullptr) {
        // This counts files, not pairs, and apart from the verdict: a pair that agrees while both
        // its files fail adds 1 to `same` and 2 here.
        totals.checksum_failed += (run->checksum_failed1 ? 1 : 0) + (run->checksum_failed2 ? 1 : 0);
        totals.seconds += run->seconds;
      }
      if (run == nullptr || run->verdict == Verdict::trouble) {
        ++totals.trouble;
      } else if (run->verdict == Verdict::same) {
        ++totals.same;
      } else {
        ++totals.differ;
      }
      break;
    case FolderItem::Kind::only_in_1: ++totals.only_in_1; break;
    case FolderItem::Kind::only_in_2: ++totals.only_in_2; break;
    case FolderItem::Kind::skipped: ++totals.skipped; break;
    case FolderItem::Kind::trouble: ++totals.walk_trouble; break;
    case FolderItem::Kind::ambiguous:
      // A pair that could not be made: counted as one that could not be
      // compared.
      ++totals.pairs;
      ++totals.trouble;
      break;
  }
}

// Walk trouble and ambiguous items share the word "trouble" here; the details after the path tell
// them apart, and the JSON form gives each its own kind.
std::string item_word(const FolderItem& item, const PairRun* run) {
  switch (item.kind) {
    case FolderItem::Kind::pair:
      return verdict_word(run != nullptr ? run->verdict : Verdict::trouble);
    case FolderItem::Kind::only_in_1: return "only in 1";
    case FolderItem::Kind::only_in_2: return "only in 2";
    case FolderItem::Kind::skipped: return "skipped";
    case FolderItem::Kind::trouble:
    case FolderItem::Kind::ambiguous: return "trouble";
  }
  return "trouble";
}

std::string item_details(const FolderItem& item, const PairRun* run) {
  if (item.kind == FolderItem::Kind::skipped || item.kind == FolderItem::Kind::trouble) {
    return side_notes(item);
  }
  if (item.kind == FolderItem::Kind::ambiguous) return candidate_notes(item);
  if (item.kind != FolderItem::Kind::pair) return "";
  if (run == nullptr) return "not compared";
  switch (run->verdict) {
    // Empty when no checksum failed, so the line of a pair that simply agrees ends after its path.
    case Verdict::same: return checksum_note(*run);
    case Verdict::differ: {
      const std::string note = checksum_note(*run);
      return "differences " + std::to_string(run->differences) + ", dropped " +
             std::to_string(run->dropped) + ", not compared " + std::to_string(run->not_compared) +
             (note.empty() ? "" : ", " + note);
    }
    case Verdict::trouble: return shown_name(run->box_text);
  }
  return "";
}

std::string checksum_note(const PairRun& run) {
  if (run.checksum_failed1 && run.checksum_failed2) return "checksum failed in 1 and 2";
  if (run.checksum_failed1) return "checksum failed in 1";
  if (run.checksum_failed2) return "checksum failed in 2";
  return "";
}

std::string second_name(const FolderItem& item) {
  return item.path2.empty() ? "" : "  in 2: " + shown_name(item.path2);
}

// Fields after the path are set off by two spaces, and an empty one leaves no trailing gap. A
// differing pair reads "differ    a.wav  differences 3, dropped 0, not compared 0".
std::string item_line(const FolderItem& item, const PairRun* run) {
  const std::string details = item_details(item, run);
  return padded(item_word(item, run)) + shown_path(item.path) + second_name(item) +
         (details.empty() ? "" : "  " + details);
}

std::string totals_line(const FolderTotals& t) {
  const auto n = [](std::int64_t v) { return std::to_string(v); };
  // The checksum part depends on `checksums`, not on the count, so a run that checks them says
  // "checksum failed 0" too.
  return padded("total") + "pairs " + n(t.pairs) + ": same " + n(t.same) + ", differ " +
         n(t.differ) + ", trouble " + n(t.trouble) + "; only in 1: " + n(t.only_in_1) +
         ", only in 2: " + n(t.only_in_2) + ", skipped " + n(t.skipped) + ", walk trouble " +
         n(t.walk_trouble) + (t.checksums ? "; checksum failed " + n(t.checksum_failed) : "") +
         "; " + hours_text(t.seconds) + " hours of audio compared";
}

std::string interrupted_line(std::int64_t done, std::int64_t total) {
  return padded("interrupted") + "after " + std::to_string(done) + " of " + std::to_string(total) +
         " items";
}

std::string indented_log(const std::string& log) {
  std::string out;
  std::size_t from = 0;
  // A last line without a newline gets one, and a log that ends in a newline gains no extra empty
  // line. "a\n\nb" becomes "    a\n\n    b\n"; an empty log stays empty.
  while (from < log.size()) {
    std::size_t end = log.find('\n', from);
    if (end == std::string::npos) end = log.size();
    if (end > from) out += "    " + log.substr(from, end - from);
    out += '\n';
    from = end + 1;
  }
  return out;
}

int folder_exit_status(const FolderTotals& t) {
  // Trouble is tested first and outranks any difference: one differing pair and one path with walk
  // trouble give exit_trouble. Ambiguous items count here as well, through `trouble`.
  if (t.trouble > 0 || t.walk_trouble > 0) return exit_trouble;
  if (t.differ > 0 || t.only_in_1 > 0 || t.only_in_2 > 0 || t.skipped > 0 ||
      t.checksum_failed > 0) {
    return exit_different;
  }
  return exit_same;
}

}  // namespace wavtwin
