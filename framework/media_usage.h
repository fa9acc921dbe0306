// Whether a media file is still referred to by an item, a queued item or a
// category of the open database, so that it may be offered for deletion.
#pragma once

// True when an item's or queued item's text contains the path (relative to the
// database folder when inside it), or a category's image path equals it.
bool isMediaFileUsed(const char* path);
