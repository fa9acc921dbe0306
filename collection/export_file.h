// The export file of the collection windows: choosing it (with the question
// whether an existing file may be replaced) and telling how writing it ended.
#pragma once
#include <cstdio>
#include <fx.h>

// Asks for the file, starting at "export.txt" in the database folder. An
// existing file the user agreed to replace is removed at once, or, with
// `replace` given, left for an export that replaces it only once whole
// (*replace tells whether there is one). False when the user gave up.
bool chooseExportFile(FXWindow* owner, FXString& path, bool* replace = nullptr);
// The "Cannot Create File" box with the system's reason.
void tellCannotCreate(FXWindow* owner, int error);
// Closes the file and tells how many items it holds, or that writing failed
// (a full disk shows only when the buffered text is flushed).
void finishExportFile(FXWindow* owner, FILE* file, int written, const FXString& path);
// "%d items saved in file %s".
void tellExported(FXWindow* owner, int written, const FXString& path);
