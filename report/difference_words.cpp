/*
 * Puts the analysis of a difference into English for a human reader: a caption of parts joined by
 * semicolons, a sentence saying how file 2 follows from file 1, and a clock time for a frame. A
 * part appears only when the analysis holds its value, so a caption can come out empty. The
 * helpers for levels and lists return text without a full stop, and nothing is shared between
 * calls.
 */
#include "report/difference_words.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace wavtwin {

namespace {

// Gives no unit, since the callers add "dB" or "dBFS". -6.0206 becomes "-6.02".
std::string decibels(double db) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", db);
  return text;
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Only the last item is joined by "and"; with two items that is the only joint.
    if (i > 0) out += i + 1 == items.size() ? " and " : ", ";
    out += items[i];
  }
  return out;
}

std::string peaks(const std::vector<std::optional<double>>& levels) {
  std::vector<std::string> parts;
  for (std::size_t c = 0; c < levels.size(); ++c) {
    if (!levels[c]) continue;
    const std::string level = std::isinf(*levels[c]) ? "infinite" : decibels(*levels[c]) + " dBFS";
    parts.push_back(level + " (channel " + std::to_string(c + 1) + ")");
  }
  return listed(parts);
}

}  // namespace

std::string clock_time(std::int64_t frame, std::uint32_t sample_rate) {
  // Guards the divisions below; relation_sentence names the frame instead in this case.
  if (sample_rate == 0) return "";
  // Whole seconds and the remaining frames are scaled apart, so that a large frame number is not
  // multiplied by 1000 first. Frame 66150 at 44100 Hz is 1 * 1000 + 22050 * 1000 / 44100 = 1500,
  // shown as 0:00:01.500. The division cuts off and does not round.
  const std::int64_t ms = frame / sample_rate * 1000 + frame % sample_rate * 1000 / sample_rate;
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld",
                static_cast<long long>(ms / 3600000), static_cast<long long>(ms / 60000 % 60),
                static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
  return text;
}

std::string difference_caption(const DifferenceAnalysis& analysis, ResyncOutcome outcome) {
  std::vector<std::string> parts;
  if (!analysis.channels_differing.empty()) {
    std::vector<std::string> numbers;
    for (int c : analysis.channels_differing) numbers.push_back(std::to_string(c));
    std::string part = (numbers.size() == 1 ? "channel " : "channels ") + listed(numbers) +
                       (numbers.size() == 1 ? " differs" : " differ");
    const std::string levels = peaks(analysis.peak_dbfs);
    if (!levels.empty()) part += ", peak difference " + levels;
    parts.push_back(part);
  }
  // An empty optional equals no kind, so these tests need no separate check for a value.
  if (analysis.kind == StretchKind::zeroed_in_file1) parts.push_back("zeroed in file 1");
  if (analysis.kind == StretchKind::zeroed_in_file2) parts.push_back("zeroed in file 2");
  if (analysis.kind == StretchKind::nan_or_infinity) parts.push_back("a NaN or an infinity");
  if (analysis.kind == StretchKind::other) parts.push_back("not a dropout to silence");
  if (analysis.only_in_one) {
    // The file that dropped frames is the one without them, so the text names the other. Any
    // outcome but these two is worded as frames of file 1.
    const bool file1_lacks = outcome == ResyncOutcome::file1_dropped ||
                             outcome == ResyncOutcome::corrupted_file1_dropped;
    std::string part = std::string("only in file ") + (file1_lacks ? "2" : "1") + ": ";
    switch (analysis.only_in_one->kind) {
      case OnlyInOneKind::silence: part += "silence"; break;
      case OnlyInOneKind::repeat: part += "a repeat of the frames before them"; break;
      case OnlyInOneKind::other: part += "sound"; break;
    }
    // No peak is mentioned when no channel has a level, as for silence.
    const std::string levels = peaks(analysis.only_in_one->peak_dbfs);
    if (!levels.empty()) part += ", peak " + levels;
    parts.push_back(part);
  }
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : "; ") + part;
  return out;
}

std::string relation_sentence(const Relation& relation, std::int64_t at1, std::int64_t at2,
                              std::uint32_t sample_rate) {
  std::string when = "From " + clock_time(at1, sample_rate);
  // With no rate the clock time is empty, so the text is replaced by the frame number.
  if (sample_rate == 0) when = "From frame " + std::to_string(at1);
  // File 2's position is added only where it differs from file 1's; both use the same rate.
  if (at1 != at2 && sample_rate != 0) when += " (file 2: " + clock_time(at2, sample_rate) + ")";
  // Returns before the other members of the relation are looked at.
  if (relation.unrelated) {
    return when +
           " on, file 2 is no inversion, gain, channel order, requantization or DC "
           "offset of file 1.";
  }
  std::vector<std::string> changes;
  if (!relation.map.empty()) {
    std::vector<std::string> numbers;
    for (int j : relation.map) numbers.push_back(std::to_string(j));
    std::string order;
    // Joined by commas alone, not by listed(), whose "and" would blur with the one that joins the
    // changes.
    for (const std::string& n : numbers) order += (order.empty() ? "" : ", ") + n;
    changes.push_back("with its channels in the order " + order);
  }
  if (relation.polarity_inverted) changes.push_back("with its polarity inverted");
  if (relation.gain_db)
    changes.push_back("with its gain changed by " + decibels(*relation.gain_db) + " dB");
  if (relation.dc_offset) {
    char text[48];
    // Seven significant digits, the precision to which the offset is held.
    std::snprintf(text, sizeof text, "%.7g", *relation.dc_offset);
    changes.push_back(std::string("with a DC offset of ") + text + " of full scale");
  }
  if (relation.bits) {
    changes.push_back((relation.dithered ? "dithered to " : "rounded to ") +
                      std::to_string(*relation.bits) + " bits");
  }
  // A map of 2, 1 and a gain of -6.02 read "file 2 is file 1 with its channels in the order 2, 1
  // and with its gain changed by -6.02 dB."
  return when + " on, file 2 is file 1 " + listed(changes) + ".";
}

}  // namespace wavtwin
