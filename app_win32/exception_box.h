// The standard error box for an exception that reaches start-up or an event
// handler: its message, the application's title, the error icon, one OK.
#pragma once

#include <exception>
#include <functional>

void show_exception(const std::exception& error);

// Runs `work`, showing what it throws in the standard error box; a window
// procedure must not let an exception through the system's frames.
void reporting_exceptions(const std::function<void()>& work);
