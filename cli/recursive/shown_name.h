// Names as folder mode shows them: a name is bytes, and a line of output
// must stay one line and stay readable, whatever the name holds.
#pragma once

#include <string>

namespace wavtwin {

// `name` with a backslash doubled (kept single where the system separates a
// path's parts with it), tab, newline and carriage return as \t, \n, \r,
// and every other control byte and every byte that is not part of valid
// UTF-8 as \xNN (two lower-case hex digits). Valid UTF-8 is kept.
std::string shown_name(const std::string& name);

}  // namespace wavtwin
