// The machine's cores: what a run reads and decodes on when it has them to
// itself, and what several items at once (folder mode's pairs, --verify's
// files) divide among themselves.
#pragma once

#include <algorithm>
#include <thread>

namespace wavtwin {

// Every core the machine has, one at least.
inline unsigned machine_cores() { return std::max(1u, std::thread::hardware_concurrency()); }

// Each one's share of the machine's cores where `at_once` items run at
// once, one at least.
inline unsigned cores_each(unsigned at_once) {
  return std::max(1u, machine_cores() / std::max(1u, at_once));
}

}  // namespace wavtwin
