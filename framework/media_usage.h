// Whether a media file is still referred to by an item, a queued item or a
// category of the open database, so that it may be offered for deletion.
#pragma once
#include <fx.h>

#include <memory>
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

// The paths, each once, where it stood last (the order a question about
// each comes in when the records naming them went in that order).
std::vector<FXString> distinctLastPlaced(const std::vector<FXString>& paths);

struct mediaFiles;
// mediaFilesUsed's walk a part at a time, so that a window answers between
// the parts: step() looks at up to `records` more records and is true once
// every answer is known. A change of the database between two parts (its
// change count) starts the walk again, as the records it stood at may be gone.
class mediaUsageWalk {
public:
    explicit mediaUsageWalk(const std::vector<FXString>& paths);
    ~mediaUsageWalk();
    bool step(size_t records);
    // One answer per path, in their order; right once step() returned true.
    const std::vector<bool>& used() const;

private:
    void restart();

    std::vector<FXString> paths;        // the paths asked about
    std::unique_ptr<mediaFiles> files;  // the answers so far, and the paths by name
    const elem* nextItem;               // the next learning item to look at, null once past them
    const elem_queue* nextQueued;       // then the next queued item
    bool itemsDone;                     // the learning items are looked at
    bool done;                          // every answer is known
    unsigned long changes;              // the database's change count when the walk last stepped
};
