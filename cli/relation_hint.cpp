/*
 * Remembers the format and rate when the files are accepted, then turns an unresolved difference
 * into a sentence that is printed when asked for.
 */
#include "cli/relation_hint.h"

#include <cstdio>

#include "report/difference_words.h"
#include "report/held_frames.h"

namespace wavtwin {

void RelationKept::formats_accepted(const FormatsAccepted& e) {
  format_ = analysis_format(e);
  sample_rate_ = e.file1.sample_rate;
}

void RelationKept::difference_explained(const DifferenceExplained& e) {
  const Difference& d = e.difference;
  if (d.finding.outcome != ResyncOutcome::not_found || !format_) return;
  // Two channels of 3 bytes need frames of 6. With any other size the held bytes could not be read
  // in this layout, so no relation is sought.
  if (e.at.frame_bytes != format_->channels * pcm_sample_bytes(format_->layout)) return;
  const DifferenceAnalysis analysis = analyse_difference(frames_held_at(e.at), d.finding, *format_);
  if (!analysis.relation || analysis.relation->unrelated) return;
  line = "wavtwin-cli: " + relation_sentence(*analysis.relation, d.frame1, d.frame2, sample_rate_);
}

void tell_relation_hint(const RelationKept& kept) {
  if (kept.line) std::fprintf(stderr, "%s\n", kept.line->c_str());
}

}  // namespace wavtwin
