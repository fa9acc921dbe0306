// The rules of the database folder chooser that need no window: which folder
// holds a database, what the chooser may do with a folder, the creation of a
// typed folder with its missing parents, and when a folder counts as empty.
#pragma once
#include <fx.h>

// A folder holds a database when "elements.bin", "elements.xml" or
// "weights.bin" exists in it; existence alone counts.
bool isDatabaseFolder(const FXString& path);

// What the chooser offers for the folder in its field.
struct folderChoice {
    bool accept = false;     // it can be opened (or merged): a database other than the open one
    bool createNew = false;  // a new database can be made there
    bool databaseIcon = false;  // its tree item shows the database picture
    bool badIcon = false;       // its tree item shows the unreadable-folder picture
};
// openDatabase: the folder of the open database.
folderChoice chooseFolder(const FXString& path, const char* openDatabase);

// Whether the permission bits let someone (owner, group or others) read and
// write the folder; false when it does not exist.
bool folderReadWrite(const FXString& path);
bool folderWritable(const FXString& path);

// Up to three passes, each trying the folder, else its parent, else its
// grandparent; ends once a pass made the folder itself at its first try. So
// the folder and up to two missing levels above it get made.
void createFolderLevels(const FXString& path);

// No entries but "." and "..", hidden ones not counted.
bool folderLooksEmpty(const FXString& path);

// What a tree item's check found in its folder by listing it up to the first
// subfolder (hidden ones count).
enum folderListing { LISTING_HAS_SUBFOLDER, LISTING_NO_SUBFOLDER, LISTING_UNREADABLE };
folderListing listFolderForSubfolder(const FXString& path);
