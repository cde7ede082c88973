// An inline SVG picture of one difference: a lane for each channel, with the
// trace of file 1 and the trace of file 2 over each other on the shared axis
// of WaveformExcerpt, the corrupted stretch and the frames that only one file
// holds shaded, and a break where the middle of a long stretch is left out.
#pragma once

#include <string>

#include "report/waveform_excerpt.h"

namespace wavtwin {

std::string waveform_svg(const WaveformExcerpt& excerpt);

}  // namespace wavtwin
