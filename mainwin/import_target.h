// Whether an import file needs a target category: a tagged text file whose
// questions all lie inside category blocks brings its own categories.
#pragma once

// The file is read by lines counting category blocks; a question outside
// every block needs a target. A file that cannot be read needs one; other
// formats (not IMPORT_FORMAT_TAGGED) always do.
bool importNeedsTarget(const char* path, int format);
