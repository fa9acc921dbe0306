// The export file of the collection windows: choosing it (with the question
// whether an existing file may be replaced), writing the chosen items to it
// in steps, and telling how the export ended.
#pragma once
#include <fx.h>

#include "engine/export_formats.h"

// Asks for the file, starting at "export.txt" in the database folder, and
// whether a file of that name may be replaced; *replace tells whether there
// is one (it is replaced only by a whole export). False when the user gave
// up.
bool chooseExportFile(FXWindow* owner, FXString& path, bool* replace);
// Writes the chosen items to path in the format, in steps under the
// window's progress dialog, and tells how it ended.
void exportChosenItems(FXWindow* owner, exportFormat format, const FXString& path, bool replace,
                       const chosen_items& items);
// Tells how an export ended, from what exportInSteps gave (and its error):
// nothing after a Cancel, the count of items saved, or why none were.
void tellExportOutcome(FXWindow* owner, int result, int error, const FXString& path);
