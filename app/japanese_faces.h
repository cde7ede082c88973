// The window asks for its faces by their Japanese names. Where those are not
// installed, Debian's IPA faces, drawn to the same metrics, stand in.
#pragma once

// Safe to call more than once.
void substitute_japanese_faces();
