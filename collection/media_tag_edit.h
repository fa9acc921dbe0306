// Giving an item text another image or sound: the tag block of the text
// replaced by one at its end.
#pragma once
#include <fx.h>

// Removes the first complete "<img>...</img>" block (sounds: "<snd>...</snd>")
// and, when path is not empty, appends a block with the path at the end.
// False, the text unchanged, when the result would not fit an item text
// (8190 bytes).
bool replaceMediaTag(FXString& text, bool sound, const FXString& path);
