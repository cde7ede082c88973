// Every text that a comparison run writes to the log or shows in a box,
// in one place. Numbers are plain decimal; `which` is 1 or 2.
#pragma once

#include <cstdint>
#include <string>

namespace wavtwin {

namespace log_text {

inline constexpr const char* failure_caption = "失敗";

std::string reading_file(int which);
std::string file_samples(int which, std::int64_t frames);
std::string skipping_silence();
std::string silent_part(int which, std::int64_t frames);
std::string comparison_finished();
std::string compared_samples(std::int64_t count);
std::string places_of_difference(std::int64_t count);
std::string total_dropped(std::int64_t count);
std::string not_compared(int which, std::int64_t frames);

std::string mismatch(std::int64_t frame1, std::int64_t frame2);
std::string agreement(std::int64_t frame1, std::int64_t frame2);
std::string dropped_in(int which, std::int64_t frames);
std::string corrupted(std::int64_t frames);
std::string no_match_found();

std::string cannot_open(const std::string& name);
std::string no_file_given();
std::string cannot_load(const std::string& name);
std::string bad_format();
// A file whose decoded samples cannot stand for it; `encoding` names how it
// is compressed.
std::string lossy(const std::string& name, const std::string& encoding);
// A box's text with the reader's own reason after it, when there is one.
std::string because(const std::string& text, const std::string& reason);

}  // namespace log_text

}  // namespace wavtwin
