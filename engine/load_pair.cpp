/*
 * Opens file 1 and then file 2, telling the sink of each step, and ends at the first that fails.
 */
#include "engine/load_pair.h"

namespace wavtwin {

bool load_pair(const OpenHeld& open_held, const std::array<std::string, 2>& names,
               std::int64_t frame_bytes, RunSink& sink, LoadedPair& loaded) {
  for (int which = 1; which <= 2; ++which) {
    HeldBytes& held = loaded.held[static_cast<std::size_t>(which - 1)];
    sink.load_started({which});
    const Status opened = open_held(which, held);
    if (!opened) {
      loaded = LoadedPair{};
      sink.refused({RefusalKind::cannot_load, which, names[static_cast<std::size_t>(which - 1)],
                    opened.why()});
      return false;
    }
    // The division rounds down, so 10 bytes in frames of 4 count as 2; frame_bytes must not be
    // zero.
    sink.file_loaded({which, held.length, static_cast<std::int64_t>(held.length) / frame_bytes});
  }
  return true;
}

}  // namespace wavtwin
