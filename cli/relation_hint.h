// When no agreement is found but file 2 is plainly file 1 changed (its
// polarity inverted, its gain, its channel order, its bits, a DC offset),
// one line on standard error says so after the run, in the words of the
// HTML report. The log on standard output does not change.
#pragma once

#include <optional>
#include <string>

#include "engine/run_events.h"
#include "report/difference_analysis.h"

namespace wavtwin {

// Keeps the sentence of a run's unresolved difference, when its samples
// tell a relation.
class RelationKept : public RunSink {
 public:
  void formats_accepted(const FormatsAccepted& e) override;
  void difference_explained(const DifferenceExplained& e) override;

  std::optional<std::string> line;  // without its newline

 private:
  std::optional<SampleFormat> format_;
  std::uint32_t sample_rate_ = 0;
};

// Writes that line to standard error, when there is one.
void tell_relation_hint(const RelationKept& kept);

}  // namespace wavtwin
