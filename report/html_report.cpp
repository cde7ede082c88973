/*
 * Builds the HTML text of one run's RunReport by appending strings from top to bottom. html_report
 * wraps html_report_section in a whole page; the section puts the verdict first, then the file
 * table, the summary and the plotted differences, or just the two names when the report holds an
 * error. The helpers return finished markup, so outside text such as names and log lines goes
 * through html_text once, at the place where it is put in. Nothing is kept between calls and the
 * report is only read.
 */
#include "report/html_report.h"

#include "log/log_printer.h"
#include "report/difference_words.h"
#include "report/utf8_length.h"
#include "report/waveform_plot.h"

namespace wavtwin {

namespace {

// One sheet for both html_report and html_report_style. The class names are repeated in the string
// literals of the functions below, so a class renamed here must be renamed there too.
const char* const style = R"(
body { font-family: "DejaVu Sans", sans-serif; font-size: 14px; margin: 16px; color: #1c1c1c; }
h1 { font-size: 20px; margin: 0 0 8px; }
h2 { font-size: 15px; margin: 18px 0 4px; }
table.files { border-collapse: collapse; margin: 8px 0; }
table.files th, table.files td { border: 1px solid #ccc; padding: 2px 8px; text-align: left; }
td.number { text-align: right; }
pre { font-family: "IPAGothic", "Noto Sans Mono CJK JP", monospace; font-size: 13px; margin: 0; }
pre.log { background: #f5f5f4; padding: 6px 10px; border: 1px solid #ddd; }
.result { font-weight: bold; font-size: 16px; }
.same { color: #166534; } .differ { color: #9a3412; } .trouble { color: #b91c1c; }
.row { display: flex; gap: 12px; align-items: flex-start; }
.noplot { width: 732px; padding: 20px 0; color: #666; font-style: italic; }
.lane { fill: #fbfbfb; stroke: #d4d4d4; }
.zero { stroke: #c8c8c8; }
.marker { stroke: #333; stroke-width: 1; }
.break { fill: #fff; stroke: #888; }
svg text { font-family: "DejaVu Sans", sans-serif; font-size: 11px; }
p.caption, p.relation { margin: 0 0 4px; }
p.relation { font-weight: bold; }
.legend { font-weight: bold; } .axis { fill: #444; } .shade-label { fill: #444; font-style: italic; }
)";

// Moves i itself, past the whole sequence or past one byte where the length is 0. Stepping over a
// single byte lets the scan pick up again at once: a stray 0xFF before "A" gives U+FFFD and then
// "A".
void append_utf8_or_replacement(std::string& out, const std::string& text, std::size_t& i) {
  const std::size_t length = utf8_length(text, i);
  if (length > 0) {
    out.append(text, i, length);
    i += length;
  } else {
    out += "\uFFFD";
    i += 1;
  }
}

// The heading's words for what the search found. With 3 corrupted and 1 dropped,
// corrupted_file1_dropped reads "3 frames corrupted, then file 1 dropped 1 frame".
std::string outcome_text(const Difference& d) {
  const auto frames = [](std::int64_t n) {
    return std::to_string(n) + (n == 1 ? " frame" : " frames");
  };
  const ResyncFinding& f = d.finding;
  switch (f.outcome) {
    case ResyncOutcome::not_found: return "no point of agreement found";
    case ResyncOutcome::file1_dropped: return "file 1 dropped " + frames(f.dropped);
    case ResyncOutcome::file2_dropped: return "file 2 dropped " + frames(f.dropped);
    case ResyncOutcome::corrupted: return frames(f.corrupted) + " corrupted";
    case ResyncOutcome::corrupted_file1_dropped:
      return frames(f.corrupted) + " corrupted, then file 1 dropped " + frames(f.dropped);
    case ResyncOutcome::corrupted_file2_dropped:
      return frames(f.corrupted) + " corrupted, then file 2 dropped " + frames(f.dropped);
  }
  // The switch has no default, so only a value outside the enumerators gets here.
  return "";
}

// The lines without the empty ones that set blocks apart in the log.
std::string log_block(const std::vector<std::string>& lines) {
  // The range from..to shrinks from both ends: "", "a", "", "b", "" leaves indices 1 to 3, and the
  // blank line in the middle stays. When every line is empty the two meet and the block is empty.
  std::size_t from = 0;
  std::size_t to = lines.size();
  while (from < to && lines[from].empty()) ++from;
  while (to > from && lines[to - 1].empty()) --to;
  std::string out = "<pre class=\"log\">";
  for (std::size_t i = from; i < to; ++i) out += html_text(lines[i]) + "\n";
  return out + "</pre>";
}

// The log's closing lines: what was left uncompared, then the summary.
std::vector<std::string> summary_block(const RunResult& summary) {
  std::vector<std::string> lines;
  if (summary.not_compared1 > 0) lines = not_compared_lines({1, summary.not_compared1});
  if (summary.not_compared2 > 0) lines = not_compared_lines({2, summary.not_compared2});
  const std::vector<std::string> rest = summary_lines(summary);
  lines.insert(lines.end(), rest.begin(), rest.end());
  return lines;
}

// Returns markup, not plain text, so the result must not be escaped again. The wrong-length case
// comes before the comparison because it is reported by its byte count, with no digests shown.
std::string checksum_cell(const FileFacts& file) {
  if (!file.checksum) return "none stored";
  const FileChecksum& c = *file.checksum;
  const std::string kind = c.kind == ChecksumKind::flac_md5 ? "FLAC MD5" : "MD5 chunk";
  if (c.unusable_bytes) {
    return kind + " of " + std::to_string(*c.unusable_bytes) + " bytes, not 16: cannot be checked";
  }
  if (c.matches()) return kind + " matches: <code>" + digest_hex(c.stored) + "</code>";
  return "<span class=\"trouble\">" + kind + " does not match: stored <code>" +
         digest_hex(c.stored) + "</code>, computed <code>" + digest_hex(c.computed) +
         "</code></span>";
}

std::string files_table(const RunReport& report) {
  const FileFacts* f = report.files;
  // Cells go in as they come, which lets checksum_cell pass its tags; any plain text has to be
  // escaped by the caller.
  const auto row = [](const char* label, const std::string& a, const std::string& b, bool numeric) {
    const char* cell = numeric ? "<td class=\"number\">" : "<td>";
    return std::string("<tr><th>") + label + "</th>" + cell + a + "</td>" + cell + b + "</td></tr>";
  };
  const auto num = [](auto n) { return std::to_string(n); };
  std::string out = "<table class=\"files\"><tr><th></th><th>file 1</th><th>file 2</th></tr>";
  out += row("name", html_text(f[0].name), html_text(f[1].name), false);
  // These rows need the facts of both files, since one row fills both columns.
  if (f[0].decoded && f[1].decoded) {
    out += row("container", html_text(f[0].decoded->container), html_text(f[1].decoded->container),
               false);
    out += row("encoding", html_text(f[0].decoded->encoding), html_text(f[1].decoded->encoding),
               false);
    out += row("sample kind", html_text(f[0].decoded->sample_kind),
               html_text(f[1].decoded->sample_kind), false);
  }
  out += row("sample rate", num(f[0].sample_rate), num(f[1].sample_rate), true);
  out += row("channels", num(f[0].channels), num(f[1].channels), true);
  // Decoded integers are compared as 32-bit ones whatever their depth,
  // which the sample kind gives.
  out += row(f[0].decoded ? "bits per sample (as compared)" : "bits per sample",
             num(f[0].bits_per_sample), num(f[1].bits_per_sample), true);
  out += row("frames loaded", num(f[0].frames), num(f[1].frames), true);
  out += row("leading silence (frames)", num(f[0].silence_frames), num(f[1].silence_frames), true);
  out += row("not compared (frames)", num(report.summary.not_compared1),
             num(report.summary.not_compared2), true);
  // Checksums are gathered only for decoded files, so without this test the row would say "none
  // stored" of files that were not looked at.
  if (f[0].decoded && f[1].decoded) {
    out += row("own checksum", checksum_cell(f[0]), checksum_cell(f[1]), false);
  }
  return out + "</table>";
}

// The files that failed their own checksum, named after the comparison's
// result: a copy that agrees may still be damaged where it was stored.
std::string checksum_verdict(const RunReport& report) {
  std::string out;
  for (int f = 0; f < 2; ++f) {
    const FileFacts& file = report.files[f];
    if (!file.checksum || file.checksum->matches()) continue;
    out += "<p class=\"result trouble\">File " + std::to_string(f + 1) + " (" +
           html_text(file.name) +
           ") failed its own checksum: its stored MD5 does not match its samples, so the file "
           "is damaged.</p>";
  }
  return out;
}

// The cases are ordered: an error comes first, because the summary has no meaning then, and
// agreement needs all three counts at 0. Files with equal samples but unequal lengths are thus
// told as not fully compared, not as agreeing.
std::string result_words(const RunReport& report) {
  if (report.error) {
    return "<p class=\"result trouble\">The comparison did not run: " + html_text(*report.error) +
           "</p>";
  }
  const std::int64_t not_compared = report.summary.not_compared1 + report.summary.not_compared2;
  if (report.summary.differences == 0 && report.summary.dropped == 0 && not_compared == 0) {
    return "<p class=\"result same\">The sample data agree.</p>";
  }
  std::string line;
  if (report.summary.differences == 0 && report.summary.dropped == 0) {
    line = "<p class=\"result differ\">Not all of the sample data were compared";
  } else {
    // The summary's count is of places, not of the differences listed: a
    // corrupted frame is one place, a difference without one (a drop, or no
    // agreement found) is one; the sentence says both.
    const std::int64_t places = report.summary.differences;
    const std::size_t listed = report.differences.size();
    line = "<p class=\"result differ\">The sample data differ: " + std::to_string(places) +
           (places == 1 ? " place" : " places") + " of difference in " + std::to_string(listed) +
           (listed == 1 ? " difference" : " differences") +
           " (each corrupted frame is one place, a drop or an unresolved difference one), " +
           std::to_string(report.summary.dropped) + " frames dropped";
  }
  if (not_compared > 0) {
    const int which = report.summary.not_compared1 > 0 ? 1 : 2;
    // The colon explains the sentence that has nothing else to tell; the semicolon adds to one
    // that already lists differences.
    line += (report.summary.differences == 0 && report.summary.dropped == 0 ? ": " : "; ") +
            std::to_string(not_compared) + " frames of file " + std::to_string(which) +
            " not compared (file " + std::to_string(3 - which) + " ended first)";
  }
  return line + ".</p>";
}

// After an error the checksum verdict is left out, since it speaks of samples next to a comparison
// that did not run.
std::string result_line(const RunReport& report) {
  return result_words(report) + (report.error ? "" : checksum_verdict(report));
}

// The count found comes from the full list and the count shown from the plotted one, so the note
// follows whatever limit the report was collected with: 250 found and 100 plotted adds "Only the
// first 100 are shown here".
std::string plots_note(const RunReport& report) {
  const std::size_t found = report.differences.size();
  std::string note = "<p class=\"note\">" + std::to_string(found) +
                     (found == 1 ? " difference was" : " differences were") + " found.";
  if (found > report.plotted.size()) {
    note += " Only the first " + std::to_string(report.plotted.size()) +
            " are shown here; the log on standard output and <code>wavtwin-cli --json</code> "
            "list every one.";
  }
  return note + "</p>";
}

// p.index must lie within report.differences. It counts from 0, while the heading and the element
// id count from 1, so index 0 becomes "#1" and "difference-1" behind the prefix.
std::string difference_section(const RunReport& report, const PlottedDifference& p,
                               const std::string& id_prefix) {
  const Difference& d = report.differences[p.index];
  const std::string number = std::to_string(p.index + 1);
  // File 1's rate serves for the times of both files.
  const std::uint32_t rate = report.files[0].sample_rate;
  // With a rate of 0 clock_time is empty, so the word "at" is dropped along with it and the frame
  // number stands alone.
  const auto at = [rate](std::int64_t frame) {
    return std::to_string(frame) + (rate != 0 ? " at " + clock_time(frame, rate) : "");
  };
  std::string out = "<section id=\"" + id_prefix + "difference-" + number + "\"><h2>#" + number +
                    ": " + outcome_text(d) + " (file 1 frame " + at(d.frame1) + ", file 2 frame " +
                    at(d.frame2) + ")</h2>";
  // Two things can be absent: the entry itself, when analyses is shorter than differences, and the
  // analysis inside it, when the samples could not be decoded. The pointer covers the first and
  // has_value the second.
  const std::optional<DifferenceAnalysis>* analysis =
      p.index < report.analyses.size() ? &report.analyses[p.index] : nullptr;
  if (analysis != nullptr && analysis->has_value()) {
    const std::string caption = difference_caption(**analysis, d.finding.outcome);
    if (!caption.empty()) out += "<p class=\"caption\">" + html_text(caption) + "</p>";
    if ((*analysis)->relation) {
      out += "<p class=\"relation\">" +
             html_text(relation_sentence(*(*analysis)->relation, d.frame1, d.frame2, rate)) +
             "</p>";
    }
  }
  // With not_found there is no frame of agreement to name, so agree1 and agree2 are not shown.
  if (d.finding.outcome != ResyncOutcome::not_found && rate != 0) {
    out += "<p class=\"caption\">agree again at file 1 frame " + at(d.agree1) + ", file 2 frame " +
           at(d.agree2) + "</p>";
  }
  out += "<div class=\"row\">";
  if (p.excerpt) {
    out += waveform_svg(*p.excerpt);
  } else {
    out += "<div class=\"noplot\">" + html_text(p.why_no_plot) + "</div>";
  }
  return out + log_block(difference_lines(d)) + "</div></section>\n";
}

}  // namespace

// Single quotes pass unchanged, so an attribute holding this text must be set in double quotes.
// Tabs and line breaks are kept, which the log blocks rely on inside their pre element.
std::string html_text(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // The range tests below cast to unsigned char because char may be signed: 0xE3 would then be
    // negative and count as a control character instead of the start of a UTF-8 sequence.
    const char c = text[i];
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '"') {
      out += "&quot;";
    } else if (static_cast<unsigned char>(c) >= 0x80) {
      // The helper has already moved i, so the loop continues past the increment at its end, which
      // would swallow the next character.
      append_utf8_or_replacement(out, text, i);
      continue;
    } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
      out += "\uFFFD";  // control characters have no place in a name
    } else {
      out += c;
    }
    ++i;
  }
  return out;
}

// A page holds one run here, so the id prefix is empty. The names reach the title before any check
// for an error, as they are known even when the run did not start.
std::string html_report(const RunReport& report) {
  std::string out = "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">";
  out += "<title>Wavtwin report: " + html_text(report.files[0].name) + " / " +
         html_text(report.files[1].name) + "</title><style>" + style + "</style></head><body>\n";
  out += "<h1>Wavtwin report</h1>";
  out += html_report_section(report, "");
  return out + "</body></html>\n";
}

// Gives no head and no style, so a page that embeds it has to include html_report_style itself.
// After an error only the names are shown, because the other facts may still be at their zero
// defaults.
std::string html_report_section(const RunReport& report, const std::string& id_prefix) {
  std::string out = result_line(report);
  if (!report.error) {
    out += files_table(report);
    out += log_block(summary_block(report.summary));
    out += plots_note(report) + "\n";
    for (const PlottedDifference& p : report.plotted) {
      out += difference_section(report, p, id_prefix);
    }
  } else {
    out += "<p>file 1: " + html_text(report.files[0].name) +
           "<br>file 2: " + html_text(report.files[1].name) + "</p>";
  }
  return out;
}

// Points to a string constant that lives as long as the program; the caller must not free it.
const char* html_report_style() { return style; }

}  // namespace wavtwin
