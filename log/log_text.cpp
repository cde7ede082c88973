/*
 * Builds the Japanese texts of the log and the error boxes from plain numbers and names. The
 * functions share no state and add no line ends, since each result is one whole log line or box
 * text. What the texts count as サンプル are frames, so a stereo pair counts once. Leading spaces set
 * the details of a difference below its mismatch line.
 */
#include "log/log_text.h"

namespace wavtwin {

namespace log_text {

namespace {

// The full-width digit that names a file in the texts.
std::string digit(int which) { return which == 1 ? "１" : "２"; }

// Right-aligned in ten columns; a longer number takes the room it needs.
std::string width10(std::int64_t n) {
  std::string text = std::to_string(n);
  // 42 gets eight spaces in front, while an 11-digit number is left as it is. Without the test,
  // the unsigned subtraction would wrap for such a number and ask for a huge insert.
  if (text.size() < 10) text.insert(0, 10 - text.size(), ' ');
  return text;
}

}  // namespace

std::string reading_file(int which) { return "ファイル" + digit(which) + "を読みこんでいます"; }

std::string file_samples(int which, std::int64_t frames) {
  return "ファイル" + digit(which) + "は " + std::to_string(frames) + " サンプルあります";
}

std::string skipping_silence() { return "無音部分をスキップします"; }

std::string silent_part(int which, std::int64_t frames) {
  return "ファイル" + digit(which) + "の無音部分は " + std::to_string(frames) + " サンプルです";
}

std::string comparison_finished() { return "比較終了"; }

// The three labels are equally wide (a full-width character counting two
// columns), so that the numbers end in the same column.
std::string compared_samples(std::int64_t count) { return "  比較サンプル： " + width10(count); }
// Two spaces, five full-width characters and five more spaces make 17 columns, as in the labels
// above and below; a changed label needs its spaces recounted.
std::string places_of_difference(std::int64_t count) {
  return "  相違個所：     " + width10(count);
}
std::string total_dropped(std::int64_t count) { return "  ドロップ総計： " + width10(count); }

std::string not_compared(int which, std::int64_t frames) {
  return "ファイル" + digit(which) + "の残り " + std::to_string(frames) +
         " サンプルは比較していません";
}

std::string mismatch(std::int64_t frame1, std::int64_t frame2) {
  return "ファイル１ " + std::to_string(frame1) + " サンプル、ファイル２ " +
         std::to_string(frame2) + " サンプルに相違";
}

std::string agreement(std::int64_t frame1, std::int64_t frame2) {
  return "  ファイル１ " + std::to_string(frame1) + " サンプル、ファイル２ " +
         std::to_string(frame2) + " サンプルが一致";
}

std::string dropped_in(int which, std::int64_t frames) {
  return "  ファイル" + digit(which) + "は " + std::to_string(frames) +
         " サンプルドロップしています";
}

std::string corrupted(std::int64_t frames) {
  return "  長さ " + std::to_string(frames) + " サンプルのデータが化けています";
}

std::string no_match_found() { return "    一致パターンを発見できませんでした"; }

std::string cannot_open(const std::string& name) { return name + " を開けませんでした"; }
std::string no_file_given() { return "ファイルが指定されていません"; }
std::string cannot_load(const std::string& name) { return name + " を読みこめませんでした"; }
std::string bad_format() { return "オーディオ形式が不正です"; }
// The encoding is put in brackets even when empty, unlike the reason in because().
std::string lossy(const std::string& name, const std::string& encoding) {
  return name + " は非可逆圧縮（" + encoding + "）のため比較できません";
}
std::string because(const std::string& text, const std::string& reason) {
  // The brackets are full-width, and an empty reason adds none, so callers can pass the detail on
  // unchecked.
  return reason.empty() ? text : text + "（" + reason + "）";
}

}  // namespace log_text

}  // namespace wavtwin
