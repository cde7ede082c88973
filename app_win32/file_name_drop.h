// Files dropped from Explorer onto a name box: the first one's path fills
// the box.
#pragma once

#include <windows.h>

#include <string>

// Lets `box` take drops from now on.
void accept_file_name_drops(HWND box);

// The path of the first file of a drop, for the box; empty when there is none.
std::wstring first_dropped_path(HDROP drop);
