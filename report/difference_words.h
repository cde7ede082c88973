// The analysis of a difference in words, for the HTML report and the line
// on standard error: times as h:mm:ss.mmm, what a caption says of the
// channels, levels and kind, and the sentence of a relation.
#pragma once

#include <cstdint>
#include <string>

#include "report/difference_analysis.h"

namespace wavtwin {

// The time of a frame, h:mm:ss.mmm, cut (not rounded) to the millisecond;
// empty when the sample rate is 0.
std::string clock_time(std::int64_t frame, std::uint32_t sample_rate);

// "channels 1 and 2 differ, peak -3.01 dBFS (channel 1), ...; zeroed in
// file 2", or what the frames that one file alone holds are.
std::string difference_caption(const DifferenceAnalysis& analysis, ResyncOutcome outcome);

// "From 0:00:01.250 on, file 2 is file 1 with its polarity inverted."; the
// time is file 1's, and file 2's beside it where the two differ.
std::string relation_sentence(const Relation& relation, std::int64_t at1, std::int64_t at2,
                              std::uint32_t sample_rate);

}  // namespace wavtwin
