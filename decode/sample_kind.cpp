/*
 * Sorts libsndfile subtypes into lossless sample kinds by a fixed table, and derives from a kind
 * its label and its decoded width; names of formats are asked of libsndfile itself.
 */
#include "decode/sample_kind.h"

#include <sndfile.h>

namespace wavtwin {

bool operator==(const SampleKind& a, const SampleKind& b) {
  // Depth counts too: 16 and 24 bit integers differ here although both decode to 4 bytes a sample.
  return a.type == b.type && a.bits == b.bits;
}

std::optional<SampleKind> lossless_kind(int subtype) {
  using Type = SampleKind::Type;
  switch (subtype) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_DPCM_8: return SampleKind{Type::integer, 8};
    case SF_FORMAT_DWVW_12: return SampleKind{Type::integer, 12};
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_ALAC_16:
    case SF_FORMAT_DWVW_16:
    case SF_FORMAT_DPCM_16: return SampleKind{Type::integer, 16};
    case SF_FORMAT_ALAC_20: return SampleKind{Type::integer, 20};
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_ALAC_24:
    case SF_FORMAT_DWVW_24: return SampleKind{Type::integer, 24};
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_ALAC_32: return SampleKind{Type::integer, 32};
    // With no fixed depth to give, the 0 makes sample_kind_name return plain "int".
    case SF_FORMAT_DWVW_N: return SampleKind{Type::integer, 0};
    case SF_FORMAT_FLOAT: return SampleKind{Type::float32, 32};
    case SF_FORMAT_DOUBLE: return SampleKind{Type::float64, 64};
    default: return std::nullopt;
  }
}

std::string sample_kind_name(const SampleKind& kind) {
  switch (kind.type) {
    case SampleKind::Type::integer:
      return kind.bits > 0 ? "int" + std::to_string(kind.bits) : std::string("int");
    case SampleKind::Type::float32: return "float";
    case SampleKind::Type::float64: return "double";
  }
  return "int";
}

std::int64_t decoded_sample_bytes(const SampleKind& kind) {
  // A stereo frame of 24 bit integers thus takes 2 * 4 = 8 bytes, not the 6 it has when packed.
  return kind.type == SampleKind::Type::float64 ? 8 : 4;
}

std::string format_name(int format) {
  SF_FORMAT_INFO info{};
  info.format = format;
  // This query needs no open file, hence the null handle; a nonzero result means the format was
  // not found.
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || info.name == nullptr) {
    return "format " + std::to_string(format);
  }
  return info.name;
}

}  // namespace wavtwin
