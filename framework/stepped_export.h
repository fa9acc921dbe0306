// The exports as a window runs them: stepped work under the progress
// dialog, so that the windows answer while a large collection is written,
// and Cancel leaves the target as it was.
#pragma once
#include <fx.h>

#include "engine/export_formats.h"

// What exportInSteps gives when the user cancelled: no file was written.
#define EXPORT_CANCELLED (-4)
// What it gives when the file was begun but could not be written whole (a
// full disk, say): the target is as it was.
#define EXPORT_NOT_WRITTEN (-5)

// Runs the export a slice at a time under owner's progress dialog. A change
// to the database meanwhile starts the export again, so that the file holds
// the items as they stand when it ends. Returns what the export's begin()
// gives when it fails (-1, -2, -3), what its finish() gives (its -3 as
// EXPORT_NOT_WRITTEN), or EXPORT_CANCELLED; *error is the system's reason of
// a failure.
int exportInSteps(FXWindow* owner, export_job& job, int* error);
// The categories of set (null = all) exported to path in the format, as
// export_categories does, by exportInSteps; `replace` lets a file of that
// name be replaced once the export is whole. Returns what exportInSteps
// returns: -3 when the file could not be made, EXPORT_NOT_WRITTEN when it
// could not be written whole.
int exportInSteps(FXWindow* owner, exportFormat format, const FXString& path, const int* set, bool replace,
                  int* error);
