// Whether a media file is still referred to by an item, a queued item or a
// category of the open database, so that it may be offered for deletion.
#pragma once
#include <fx.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/items.h"

// True when a media tag ("<img>" or "<snd>") of an item's or queued item's
// text, or a category's image, names the file as a whole path: the same name
// in the same folder, however either spells the folder (a relative path is
// inside the database folder).
bool isMediaFileUsed(const char* path);
// The same for many files at once, in one walk of the texts: one answer per
// path, in their order.
std::vector<bool> mediaFilesUsed(const std::vector<FXString>& paths);
// Each path once, where it stands last, in their order otherwise: the
// files a set of deleted records named, each offered once, when the last
// record naming it went.
std::vector<FXString> eachMediaPathOnce(const std::vector<FXString>& paths);

// eachMediaPathOnce made a part at a time, for a caller that lets the
// program's events run between the parts: the images half a million
// deleted records name take longer than a window may wait.
class mediaPathsOnce {
public:
    explicit mediaPathsOnce(std::vector<FXString> paths);
    // Goes through up to `paths` more of them; true once all are.
    bool sift(size_t paths);
    // Each path once, as eachMediaPathOnce gives them; whole once sift()
    // returned true.
    const std::vector<FXString>& distinct() const { return kept; }

private:
    std::vector<FXString> named;              // the paths, with repeats
    size_t left;                              // those not gone through yet, counted from the end
    std::unordered_set<std::string> seen;     // the paths met so far
    std::vector<FXString> kept;               // each once; backwards until the last part puts them in order
    bool inOrder = false;                     // whether kept is in order (every path gone through)
};

struct mediaFiles;

// mediaFilesUsed's walk made a part at a time, for a caller that lets the
// program's events run between the parts: at a million items the walk
// takes longer than a window may wait. A part after events that changed
// the database starts the walk again (the records it stood at may be gone).
class mediaUsageScan {
public:
    // paths: the caller's, read (never copied: a large set takes longer to
    // copy than a frame) until this goes.
    explicit mediaUsageScan(const std::vector<FXString>& paths);
    ~mediaUsageScan();
    mediaUsageScan(const mediaUsageScan&) = delete;
    mediaUsageScan& operator=(const mediaUsageScan&) = delete;
    // Walks up to `records` more items and queued items (the categories'
    // images with the last part), each path asked about counting as a
    // record while the walk gets them ready; true once the walk is over.
    bool walk(size_t records);
    // One answer per path, in their order; whole once walk() returned true.
    const std::vector<bool>& used() const;
    // Frees up to `records` more entries of the look-up the walk made of the
    // paths, for a caller whose windows may not wait while a large one is
    // freed; true once it is all freed. used() stays as it was.
    bool release(size_t records);

private:
    const std::vector<FXString>& paths;  // the paths asked about, the caller's
    mediaFiles* files;            // their answers so far
    const elem* item = nullptr;   // the next item to read, once begun
    const elem_queue* queued = nullptr;  // the next queued item, once the items are read
    bool begun = false;           // whether the walk has begun
    unsigned long changes = 0;    // the database's change count at the end of the last part
};
