#include "report/waveform_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace wavtwin {

namespace {

constexpr double plot_left = 6;
constexpr double plot_width = 720;
constexpr double legend_height = 18;
constexpr double lane_height = 64;
constexpr double lane_gap = 6;
constexpr double axis_height = 18;
constexpr double break_width = 16;
// Trace values are written as whole numbers in [-levels, levels], which
// keeps the picture a few bytes a point and is finer than a pixel.
constexpr int levels = 100;

const char* const trace_colour[2] = {"#2563c9", "#e0531f"};
const char* const trace_width[2] = {"1.8", "1"};

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string s = text;
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  return s;
}

// Where the ranges of the axis go across the picture.
struct AxisLayout {
  std::vector<AxisRange> ranges;
  std::vector<double> left;  // pixel where each range begins
  double scale = 1;          // pixels per frame

  explicit AxisLayout(const std::vector<AxisRange>& shown) : ranges(shown) {
    std::int64_t frames = 0;
    for (const AxisRange& r : ranges) frames += r.to - r.from;
    const double breaks = break_width * static_cast<double>(ranges.size() - 1);
    scale = (plot_width - breaks) / static_cast<double>(std::max<std::int64_t>(frames, 1));
    double x = plot_left;
    for (const AxisRange& r : ranges) {
      left.push_back(x);
      x += static_cast<double>(r.to - r.from) * scale + break_width;
    }
  }

  // Pixel of axis position x, which must lie in (or at the end of) a range.
  double pixel(std::size_t range, std::int64_t x) const {
    return left[range] + static_cast<double>(x - ranges[range].from) * scale;
  }
};

struct Shade {
  std::int64_t from;
  std::int64_t to;
  const char* colour;
  std::string label;
};

std::vector<Shade> shades_of(const WaveformExcerpt& e) {
  std::vector<Shade> shades;
  if (e.outcome == ResyncOutcome::not_found) {
    shades.push_back({0, e.context, "#d4d4d8", "no match"});
    return shades;
  }
  if (e.corrupted > 0) shades.push_back({0, e.corrupted, "#f7b4b4", "corrupted"});
  if (e.width > e.corrupted) {
    const bool in_file2 = e.outcome == ResyncOutcome::file1_dropped ||
                          e.outcome == ResyncOutcome::corrupted_file1_dropped;
    shades.push_back(
        {e.corrupted, e.width, "#fcd77f", in_file2 ? "only in file 2" : "only in file 1"});
  }
  return shades;
}

void add_shades(std::string& svg, const WaveformExcerpt& e, const AxisLayout& axis,
                double lanes_bottom) {
  // The labels go after all the bands, so that no band covers a label.
  std::string labels;
  const std::vector<Shade> shades = shades_of(e);
  for (std::size_t i = 0; i < shades.size(); ++i) {
    const Shade& shade = shades[i];
    bool labelled = false;
    for (std::size_t r = 0; r < axis.ranges.size(); ++r) {
      const std::int64_t from = std::max(shade.from, axis.ranges[r].from);
      const std::int64_t to = std::min(shade.to, axis.ranges[r].to);
      if (from >= to) continue;
      const double x = axis.pixel(r, from);
      // A stretch of a frame or two still gets a visible band.
      const double w = std::max(axis.pixel(r, to) - x, 3.0);
      svg += "<rect class=\"shade\" x=\"" + number(x) + "\" y=\"" + number(legend_height) +
             "\" width=\"" + number(w) + "\" height=\"" + number(lanes_bottom - legend_height) +
             "\" fill=\"" + shade.colour + "\" fill-opacity=\"0.75\"/>";
      if (!labelled) {
        // One row each, so that the labels of a corrupted stretch and the drop
        // right after it stay readable.
        const double y = legend_height + 11 + 12 * static_cast<double>(i);
        labels += "<text x=\"" + number(x + 2) + "\" y=\"" + number(y) +
                  "\" class=\"shade-label\">" + shade.label + "</text>";
        labelled = true;
      }
    }
  }
  svg += labels;
}

float lane_peak(const WaveformExcerpt& e, int channel) {
  float peak = 0;
  for (const auto& runs : e.traces) {
    for (const TraceRun& run : runs) {
      for (std::size_t i = static_cast<std::size_t>(channel); i < run.values.size();
           i += static_cast<std::size_t>(e.channels)) {
        peak = std::max(peak, std::fabs(run.values[i]));
      }
    }
  }
  return peak > 0 ? peak : 1.0f;
}

std::size_t range_of(const AxisLayout& axis, std::int64_t x) {
  for (std::size_t r = 0; r < axis.ranges.size(); ++r) {
    if (x >= axis.ranges[r].from && x < axis.ranges[r].to) return r;
  }
  return 0;
}

// One run as a path in frame and level units, placed and scaled by its
// transform; each point after the first costs a relative step.
void add_trace(std::string& svg, const TraceRun& run, int channel, int channels, int file,
               const AxisLayout& axis, double lane_middle, float peak) {
  const std::size_t frames = run.values.size() / static_cast<std::size_t>(channels);
  if (frames == 0) return;
  const std::size_t r = range_of(axis, run.x);
  const double sy = (lane_height / 2 - 3) / levels;
  svg += "<path transform=\"translate(" + number(axis.pixel(r, run.x)) + " " + number(lane_middle) +
         ") scale(" + std::to_string(axis.scale) + " " + std::to_string(-sy) + ")\" stroke=\"" +
         trace_colour[file] + "\" stroke-width=\"" + trace_width[file] +
         "\" fill=\"none\" vector-effect=\"non-scaling-stroke\" d=\"";
  int previous = 0;
  for (std::size_t k = 0; k < frames; ++k) {
    const float v =
        run.values[k * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
    const int level = static_cast<int>(std::lround(v / peak * levels));
    if (k == 0) {
      svg += "M0 " + std::to_string(level);
      if (frames == 1) svg += "h1";
    } else {
      svg += (k == 1 ? "l1 " : " 1 ") + std::to_string(level - previous);
    }
    previous = level;
  }
  svg += "\"/>";
}

// The label stands left of the line for the difference and right of it for
// the agreement, so that the two stay apart however close the lines are.
void add_marker(std::string& svg, double x, double top, double bottom, const char* label,
                bool agreement) {
  svg += "<line x1=\"" + number(x) + "\" x2=\"" + number(x) + "\" y1=\"" + number(top) +
         "\" y2=\"" + number(bottom) + "\" class=\"marker\"" +
         (agreement ? " stroke-dasharray=\"4 3\"" : "") + "/>";
  svg += "<text x=\"" + number(agreement ? x + 3 : x - 3) + "\" y=\"" + number(bottom + 13) +
         "\" text-anchor=\"" + (agreement ? "start" : "end") + "\" class=\"axis\">" + label +
         "</text>";
}

}  // namespace

std::string waveform_svg(const WaveformExcerpt& e) {
  const AxisLayout axis(e.ranges);
  const double lanes_bottom =
      legend_height + e.channels * lane_height + std::max(e.channels - 1, 0) * lane_gap;
  const double height = lanes_bottom + axis_height;
  const double width = plot_left * 2 + plot_width;

  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) +
                    "\" height=\"" + number(height) + "\" viewBox=\"0 0 " + number(width) + " " +
                    number(height) + "\">";
  // Legend.
  svg += "<text x=\"" + number(plot_left) +
         "\" y=\"12\" class=\"legend\">"
         "<tspan fill=\"" +
         std::string(trace_colour[0]) +
         "\">━ file 1</tspan>"
         "<tspan dx=\"12\" fill=\"" +
         trace_colour[1] + "\">━ file 2</tspan>";
  if (e.channels < e.channels_in_file) {
    svg += "<tspan dx=\"12\">first " + std::to_string(e.channels) + " of " +
           std::to_string(e.channels_in_file) + " channels</tspan>";
  }
  svg += "</text>";

  // Lane backgrounds first, then the shading over them, then the traces and
  // labels over both.
  for (int c = 0; c < e.channels; ++c) {
    const double top = legend_height + c * (lane_height + lane_gap);
    const double middle = top + lane_height / 2;
    svg += "<rect class=\"lane\" x=\"" + number(plot_left) + "\" y=\"" + number(top) +
           "\" width=\"" + number(plot_width) + "\" height=\"" + number(lane_height) + "\"/>";
    svg += "<line class=\"zero\" x1=\"" + number(plot_left) + "\" x2=\"" +
           number(plot_left + plot_width) + "\" y1=\"" + number(middle) + "\" y2=\"" +
           number(middle) + "\"/>";
  }
  add_shades(svg, e, axis, lanes_bottom);
  for (int c = 0; c < e.channels; ++c) {
    const double top = legend_height + c * (lane_height + lane_gap);
    const double middle = top + lane_height / 2;
    const float peak = lane_peak(e, c);
    for (int f = 0; f < 2; ++f) {
      for (const TraceRun& run : e.traces[f]) {
        add_trace(svg, run, c, e.channels, f, axis, middle, peak);
      }
    }
    char label[64];
    std::snprintf(label, sizeof label, "ch %d, peak %.0f%%", c + 1, peak * 100.0);
    svg += "<text x=\"" + number(plot_left + plot_width - 4) + "\" y=\"" + number(top + 11) +
           "\" text-anchor=\"end\" class=\"axis\">" + label + "</text>";
  }

  // Breaks: where the middle of a long stretch is left out.
  for (std::size_t r = 1; r < axis.ranges.size(); ++r) {
    const double x = axis.left[r] - break_width / 2;
    const std::int64_t omitted = axis.ranges[r].from - axis.ranges[r - 1].to;
    svg += "<rect class=\"break\" x=\"" + number(x - 3) + "\" y=\"" + number(legend_height) +
           "\" width=\"6\" height=\"" + number(lanes_bottom - legend_height) + "\"/>";
    svg += "<text x=\"" + number(x) + "\" y=\"" + number(lanes_bottom + 13) +
           "\" text-anchor=\"middle\" class=\"axis\">" + std::to_string(omitted) +
           " frames left out</text>";
  }

  add_marker(svg, axis.pixel(0, 0), legend_height, lanes_bottom, "differ", false);
  if (e.outcome != ResyncOutcome::not_found) {
    const std::size_t r = axis.ranges.size() - 1;
    add_marker(svg, axis.pixel(r, e.width), legend_height, lanes_bottom, "agree", true);
  }
  svg += "</svg>";
  return svg;
}

}  // namespace wavtwin
