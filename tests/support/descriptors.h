// How many descriptors this process holds open, for the tests that show a
// refused or finished run leaves none behind.
#pragma once

int open_descriptors();
