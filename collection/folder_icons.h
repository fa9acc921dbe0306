// The 16x16 tree pictures of the database folder chooser, as XPM data for
// FXXPMIcon.
#pragma once

extern const char* databaseFolderIconXpm[];  // a folder with a grey database drum: it holds a database
extern const char* openDatabaseFolderIconXpm[];  // a folder with a pencil: the database open now
extern const char* badFolderIconXpm[];  // a folder with a red no-entry sign: it cannot be read
