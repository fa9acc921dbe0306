// File path helpers, the scaling of an image size into a box, and the power
// source the autosave counters and image scaling ask about.
#pragma once
#include <fx.h>

bool isRelativePath(const FXString& path);
bool isRelativePath(const char* path);
// The folder's name as the folder of a file in it is named: simplified
// ("/a/./b//" is "/a/b"), with no final '/' but the root's, so that a folder
// typed with one is the same folder.
FXString folderName(const FXString& folder);
// Backslashes become '/', and a non-empty name gets a final '/'.
void normalizeDirName(FXString& dir);
// Shrinks w x h to fit maxW x maxH keeping its proportions; true when reduced.
bool fitSize(int* w, int* h, int maxW, int maxH);
