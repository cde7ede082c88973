// How the window reports an exception: in the standard error box, with the
// exception's message, the application's name as the caption, the error
// icon and one OK button.
#pragma once

#include <exception>
#include <functional>

// Without an application object the message goes to standard error instead.
void show_exception(const std::exception& error);

// Runs `work` and shows an exception that escapes it. Handlers do their work
// through this, so that no exception enters Qt's event dispatch, which is
// not built to unwind one cleanly.
void reporting_exceptions(const std::function<void()>& work);
