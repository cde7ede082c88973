// The window's messages: the loop of start-up, and the pump that a run
// calls at its event points. Both give the form's keys to the dialog
// manager first (Tab, Enter for compare, Esc for exit).
#pragma once

#include <windows.h>

// Handles messages until the application is told to end; its exit code.
int run_message_loop(HWND form);

// Handles every message pending, then returns. A handler run from here may
// start a complete nested comparison run.
void process_messages(HWND form);
