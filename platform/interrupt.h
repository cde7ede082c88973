// Ctrl-C in folder mode (SIGINT, or the console's Ctrl-C on Windows): the
// first one asks the run to stop taking new pairs and to print what it has;
// the second ends the program at once, as usual.
#pragma once

namespace wavtwin {

void catch_interrupt();
bool interrupt_requested();

}  // namespace wavtwin
