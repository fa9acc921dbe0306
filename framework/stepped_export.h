// The export of whole categories as a window runs it: stepped work under
// the progress dialog, so that the windows answer while a large collection
// is written, and Cancel leaves the target as it was.
#pragma once
#include <fx.h>

#include "engine/export_formats.h"

// What exportInSteps gives when the user cancelled: no file was written.
#define EXPORT_CANCELLED (-4)

// Exports the categories of set (null = all) to path in the format, as
// export_categories does, a slice at a time under owner's progress dialog;
// `replace` lets a file of that name be replaced once the export is whole.
// A change to the database meanwhile starts the export again, so that the
// file holds the items as they stand when it ends. Returns what
// export_categories returns (with *error the system's reason of -3), or
// EXPORT_CANCELLED.
int exportInSteps(FXWindow* owner, exportFormat format, const FXString& path, const int* set, bool replace,
                  int* error);
