// Whether a media file is still referred to by an item, a queued item or a
// category of the open database, so that it may be offered for deletion.
#pragma once

// True when a media tag ("<img>" or "<snd>") of an item's or queued item's
// text, or a category's image, names the file as a whole path: the same name
// in the same folder, however either spells the folder (a relative path is
// inside the database folder).
bool isMediaFileUsed(const char* path);
