/*
 * Writes a run's differences as JSON by appending to one string that the caller owns.
 * append_differences_json walks the differences and hands each to difference(), which writes the
 * same members for each, with null where there is no value, so a reader finds the same keys in
 * each object. ObjectText places braces, commas and indentation for the multi-line objects, while
 * the small writers append single values. They all share the one string, so a value must be
 * written straight after its member() call and before the next.
 */
#include "report/difference_json.h"

#include <charconv>
#include <cmath>

namespace wavtwin {

namespace {

// Writes one object, a member to a line. The destructor writes nothing, so close() must be called
// once, after the last value. It keeps a reference to the output, which must outlive it.
class ObjectText {
 public:
  // `indent` is that of the line on which the brace opens; the brace itself goes wherever the text
  // stands now.
  ObjectText(std::string& out, int indent) : out_(out), indent_(indent) { out_ += '{'; }

  // The comma goes before a member rather than after it, so the last one leaves none trailing. The
  // string returned is the whole output, to which the caller appends the value. The name is not
  // escaped.
  std::string& member(const char* name) {
    out_ += first_ ? "\n" : ",\n";
    first_ = false;
    out_.append(static_cast<std::size_t>(indent_ + 2), ' ');
    out_ += '"';
    out_ += name;
    out_ += "\": ";
    return out_;
  }
  // The indent to pass to an object nested as a member's value, since that object opens on the
  // member's line.
  int inner() const { return indent_ + 2; }

  void close() {
    // Without members the object stays on one line, as "{}".
    if (!first_) {
      out_ += '\n';
      out_.append(static_cast<std::size_t>(indent_), ' ');
    }
    out_ += '}';
  }

 private:
  std::string& out_;
  int indent_;
  bool first_ = true;
};

void integer(std::string& out, std::int64_t n) { out += std::to_string(n); }

// The shortest text that reads back as the same double, with a decimal
// point where it would look like an integer (-3.0).
void real(std::string& out, double x) {
  // to_chars would write "inf" or "nan", which JSON does not accept as numbers.
  if (!std::isfinite(x)) {
    out += "null";
    return;
  }
  // The shortest form of a double takes at most 24 characters, so 32 are enough. to_chars adds no
  // terminating zero, hence the view with an explicit length.
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, x);
  const std::string_view written(text, static_cast<std::size_t>(end - text));
  out += written;
  // The exponent counts too: 1e+30 is already a real, and "1e+30.0" would not parse.
  if (written.find_first_of(".e") == std::string_view::npos) out += ".0";
}

// Does no escaping, so it takes only names free of quotes, backslashes and control characters.
void quoted(std::string& out, const char* name) {
  out += '"';
  out += name;
  out += '"';
}

void frame_pair(std::string& out, int indent, std::int64_t frame1, std::int64_t frame2) {
  ObjectText pair(out, indent);
  integer(pair.member("file1"), frame1);
  integer(pair.member("file2"), frame2);
  pair.close();
}

// Seconds to the microsecond, which tells apart the frames of any rate up
// to 500 kHz. The members that the report adds to the log's own go on one
// line each, which keeps the document of thousands of differences small.
void seconds_pair(std::string& out, std::int64_t frame1, std::int64_t frame2, std::uint32_t rate) {
  if (rate == 0) {
    out += "null";
    return;
  }
  // Rounds to whole microseconds before dividing back, so that real() finds a short text: frame
  // 44101 at 44100 Hz is 1000022.68 microseconds, rounded to 1000023 and written as 1.000023.
  const auto seconds = [rate](std::int64_t frame) {
    return static_cast<double>(std::llround(static_cast<double>(frame) * 1e6 / rate)) / 1e6;
  };
  out += "{\"file1\": ";
  real(out, seconds(frame1));
  out += ", \"file2\": ";
  real(out, seconds(frame2));
  out += '}';
}

// A short array of per-channel values on one line. JSON has no infinity:
// an infinite peak is the string that JSON mappings of floats give it,
// which no finite number can be taken for.
void levels(std::string& out, const std::vector<std::optional<double>>& values, bool integers) {
  out += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ", ";
    // An empty value still takes its place as null, so that entry i stays channel i + 1.
    if (!values[i]) {
      out += "null";
    } else if (std::isinf(*values[i])) {
      // Tested before the integer branch, because llround has no defined result for an infinity.
      out += "\"Infinity\"";
    } else if (integers) {
      integer(out, std::llround(*values[i]));
    } else {
      real(out, *values[i]);
    }
  }
  out += ']';
}

void numbers(std::string& out, const std::vector<int>& values) {
  out += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ", ";
    integer(out, values[i]);
  }
  out += ']';
}

// The switch has no default, so a compiler can warn when a new kind lacks a name. The return after
// it serves only values outside the enumeration.
const char* stretch_kind_name(StretchKind kind) {
  switch (kind) {
    case StretchKind::zeroed_in_file1: return "zeroed_in_file1";
    case StretchKind::zeroed_in_file2: return "zeroed_in_file2";
    case StretchKind::nan_or_infinity: return "nan_or_infinity";
    case StretchKind::other: return "other";
  }
  return "other";
}

const char* only_in_one_name(OnlyInOneKind kind) {
  switch (kind) {
    case OnlyInOneKind::silence: return "silence";
    case OnlyInOneKind::repeat: return "repeat";
    case OnlyInOneKind::other: return "other";
  }
  return "other";
}

// Every change that holds at once, in one object: the kinds, and the
// member that measures each kind that has one.
void relation(std::string& out, const Relation& r) {
  // Names first, measures after. A map of 2, 1 with a gain of -6.02 gives {"kinds":
  // ["channels_swapped", "gain"], "map": [2, 1], "db": -6.02}. Unlike in difference(), a measure
  // that does not apply is left out, not null.
  out += "{\"kinds\": [";
  bool first = true;
  const auto kind = [&out, &first](const char* name) {
    if (!first) out += ", ";
    first = false;
    quoted(out, name);
  };
  if (r.unrelated) kind("unrelated");
  if (!r.map.empty()) kind("channels_swapped");
  if (r.polarity_inverted) kind("polarity_inverted");
  if (r.gain_db) kind("gain");
  if (r.dc_offset) kind("dc_offset");
  if (r.bits) kind("requantized");
  out += ']';
  if (!r.map.empty()) {
    out += ", \"map\": ";
    numbers(out, r.map);
  }
  if (r.gain_db) {
    out += ", \"db\": ";
    real(out, *r.gain_db);
  }
  if (r.dc_offset) {
    out += ", \"value\": ";
    real(out, *r.dc_offset);
  }
  // "dithered" appears only beside "bits", as it qualifies the requantization.
  if (r.bits) {
    out += ", \"bits\": ";
    integer(out, *r.bits);
    out += ", \"dithered\": ";
    out += r.dithered ? "true" : "false";
  }
  out += '}';
}

void difference(std::string& out, int indent, const Difference& d,
                const std::optional<DifferenceAnalysis>& a, std::uint32_t rate) {
  // With not_found there is no point of agreement: both agree members become null, while the two
  // counts stay numbers, at 0.
  const bool resolved = d.finding.outcome != ResyncOutcome::not_found;
  ObjectText object(out, indent);
  const int inner = object.inner();
  frame_pair(object.member("at"), inner, d.frame1, d.frame2);
  quoted(object.member("outcome"), outcome_name(d.finding.outcome));
  integer(object.member("corrupted"), resolved ? d.finding.corrupted : 0);
  integer(object.member("dropped"), resolved ? d.finding.dropped : 0);
  if (resolved) {
    frame_pair(object.member("agree"), inner, d.agree1, d.agree2);
  } else {
    object.member("agree") += "null";
  }
  seconds_pair(object.member("at_seconds"), d.frame1, d.frame2, rate);
  if (resolved) {
    seconds_pair(object.member("agree_seconds"), d.agree1, d.agree2, rate);
  } else {
    object.member("agree_seconds") += "null";
  }
  // Null here means that no analysis exists, which differs from an empty array, where the analysis
  // ran and listed no channel.
  if (a) {
    numbers(object.member("channels_differing"), a->channels_differing);
    levels(object.member("peak_difference"), a->peak_difference, a->integers);
    levels(object.member("peak_dbfs"), a->peak_dbfs, false);
  } else {
    for (const char* name : {"channels_differing", "peak_difference", "peak_dbfs"}) {
      object.member(name) += "null";
    }
  }
  // Null covers both a missing analysis and one that found no kind; the two members below work the
  // same way.
  if (a && a->kind) {
    quoted(object.member("kind"), stretch_kind_name(*a->kind));
  } else {
    object.member("kind") += "null";
  }
  if (a && a->only_in_one) {
    // This is the whole output again, so the one-line object is appended right behind the member's
    // name.
    std::string& only = object.member("only_in_one");
    only += "{\"kind\": ";
    quoted(only, only_in_one_name(a->only_in_one->kind));
    only += ", \"peak_dbfs\": ";
    levels(only, a->only_in_one->peak_dbfs, false);
    only += '}';
  } else {
    object.member("only_in_one") += "null";
  }
  if (a && a->relation) {
    relation(object.member("relation"), *a->relation);
  } else {
    object.member("relation") += "null";
  }
  object.close();
}

}  // namespace

void append_differences_json(std::string& out, const RunReport& report, int indent) {
  if (report.differences.empty()) {
    out += "[]";
    return;
  }
  // Used for differences beyond the end of `analyses`: with three differences and two analyses,
  // the third gets nulls for its analysis members.
  const std::optional<DifferenceAnalysis> none;
  out += '[';
  for (std::size_t i = 0; i < report.differences.size(); ++i) {
    out += i == 0 ? "\n" : ",\n";
    out.append(static_cast<std::size_t>(indent + 2), ' ');
    // File 1's sample rate turns the frames of both files into seconds.
    difference(out, indent + 2, report.differences[i],
               i < report.analyses.size() ? report.analyses[i] : none, report.files[0].sample_rate);
  }
  out += '\n';
  out.append(static_cast<std::size_t>(indent), ' ');
  out += ']';
}

}  // namespace wavtwin
