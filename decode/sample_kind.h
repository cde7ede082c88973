// What libsndfile's encodings decode to, for the comparison by samples: the
// lossless ones as integers of their bit depth, 32-bit floats or 64-bit
// floats; the lossy ones not at all, since samples that a decoder makes up
// from a lossy stream say nothing about whether the file is intact.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace wavtwin {

struct SampleKind {
  enum class Type { integer, float32, float64 };
  Type type = Type::integer;
  int bits = 0;  // of the encoding, for integers; 0 where it varies
};

bool operator==(const SampleKind& a, const SampleKind& b);

// The kind that a libsndfile subtype (SF_FORMAT_SUBMASK of a format) decodes
// to; empty for a lossy encoding or one not known here.
std::optional<SampleKind> lossless_kind(int subtype);

// "int16", "int24", "float", "double", ...
std::string sample_kind_name(const SampleKind& kind);

// Bytes of one decoded sample: integers are read as 32-bit ones.
std::int64_t decoded_sample_bytes(const SampleKind& kind);

// libsndfile's own name of a major format or a subtype, such as
// "FLAC (Free Lossless Audio Codec)" or "Signed 24 bit PCM".
std::string format_name(int format);

}  // namespace wavtwin
