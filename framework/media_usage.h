// Whether a media file is still referred to by an item, a queued item or a
// category of the open database, so that it may be offered for deletion.
#pragma once
#include <fx.h>

#include <vector>

// True when a media tag ("<img>" or "<snd>") of an item's or queued item's
// text, or a category's image, names the file as a whole path: the same name
// in the same folder, however either spells the folder (a relative path is
// inside the database folder).
bool isMediaFileUsed(const char* path);
// The same for many files at once, in one walk of the texts: one answer per
// path, in their order.
std::vector<bool> mediaFilesUsed(const std::vector<FXString>& paths);
