// Media files: sound and image extensions, file checksums, and free names for
// files copied into the database folder, downloaded files and new folders.
#pragma once
#include <fx.h>

// The extension without its dot, compared as given (callers lower-case it).
bool isSoundFile(const char* ext);
bool isImageFile(const char* ext);
// CRC-32 of the file's bytes; 0 when it cannot be read.
unsigned long fileCrc32(const FXString& path);
// Where srcFile, open as srcFd, goes when copied into dir: dir + its name,
// else the name numbered _0, _1, ... before the extension, the first that
// is free. The file compared is the one open, so that the caller copies
// that same file from srcFd (copy_whole_file, which takes no name taken
// meanwhile).
// When a file there already has its size and checksum, *alreadyThere is set
// and that path returned. An empty result means no name could be had (a
// source that is no regular file, folder not searchable, every numbered
// name taken by a different file).
FXString mediaCopyTarget(const FXString& dir, const FXString& srcFile, int srcFd, bool* alreadyThere);
// While path names an existing entry, numbers it: x.jpg, x_0.jpg, x_0_1.jpg,
// ... up to maxTries times. False when path now names a free entry; true
// (path unchanged) when none was found.
bool makeUniqueFileName(FXString& path, int maxTries);
// Tries dir + name, then dir + name + "_1", "_2", ... while below maxTries.
// False when a free entry was found (name becomes its last component); else true.
bool makeUniqueDirName(const FXString& dir, FXString& name, int maxTries);
