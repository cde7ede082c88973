// The self-contained HTML report of `wavtwin-cli --html`: the files and the
// summary at the top, then for each of the first differences a picture of
// both waveforms around it beside its log lines. Inline SVG and CSS only:
// no script, nothing fetched.
#pragma once

#include <cstddef>
#include <string>

#include "report/run_report.h"

namespace wavtwin {

// Differences past this many are counted in the report but not drawn, so
// that the report stays small for runs with thousands of them.
inline constexpr std::size_t html_plot_limit = 100;

std::string html_report(const RunReport& report);

// The report's body below its heading: the result, the files, the summary and
// the drawn differences, for pages that show several runs. Element ids start
// with `id_prefix` so that they stay unique on such a page.
std::string html_report_section(const RunReport& report, const std::string& id_prefix);

// The report's style sheet, without the <style> element.
const char* html_report_style();

// Text made safe for HTML: markup characters escaped, and bytes that are not
// UTF-8 (file names need not be) replaced by U+FFFD.
std::string html_text(const std::string& text);

}  // namespace wavtwin
