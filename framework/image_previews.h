// The previews of image files that the file lists show as icons, made off
// the event loop: a helper thread decodes them into plain memory, scaled
// while decoding where the format allows, and a cache by path, size and
// modification time keeps them, so that a folder listed again decodes
// nothing.
#pragma once
#include <fx.h>
#include <atomic>
#include <vector>

// The pixels of a preview.
struct previewImage {
    FXint width = 0;              // in pixels, at most the size asked
    FXint height = 0;             // likewise
    std::vector<FXColor> pixels;  // width x height, row by row
};

// The preview of the image file at this absolute path, no side over size
// pixels, in the proportions the toolkit scales an icon to, each pixel the
// mean of those of the image it covers. The file is read through
// readCheckedImage, as every image the program shows: a JPEG decoded
// already scaled down by its decoder, a PNG shrunk row by row as it is
// decoded, the other types read whole and then shrunk. Plain memory alone:
// any thread may call it. False when the file gives none.
bool decodePreview(const FXString& path, FXint size, previewImage& preview);

// One who asks for previews, the icon source of a file list: a number from
// previewAskerStart.
typedef unsigned long previewAsker;

// A new asker. `made` is signalled from the helper thread when previews it
// asked for are made, once until it takes them with previewsMade.
previewAsker previewAskerStart(FXGUISignal* made);
// Ends the asker: its previews the helper has not begun are dropped, and
// one being decoded is left to end for the cache alone, never waited for;
// once this returns, `made` is never signalled again.
void previewAskerEnd(previewAsker asker);

enum previewAnswer {
    PREVIEW_MADE,     // the preview is given
    PREVIEW_NONE,     // the file gives none
    PREVIEW_PENDING,  // queued for the helper, which signals the asker once it is made
};
// The preview of the file at this absolute path, no side over size pixels:
// from the cache when it holds the file as it is now (its size and
// modification time), else asked of the helper for the asker. What the asker
// asked for in another folder and the helper has not begun is dropped.
previewAnswer findPreview(previewAsker asker, const FXString& path, FXint size, previewImage& preview);
// The paths of the previews made for the asker since it last took them;
// what it asked for outside `folder` (everything, when folder is empty) and
// the helper has not begun is dropped.
std::vector<FXString> previewsMade(previewAsker asker, const FXString& folder);

// For the tests of the file dialog's answers while previews are decoded:
// while true, every decode waits before it begins.
extern std::atomic<bool> previewDecodingHeld;
// For the tests of the cache and of the helper's queue: the decodes the
// helper has begun since the program started (a held one among them), and
// those it has ended, what they made handed over.
extern std::atomic<long> previewDecodesBegun;
extern std::atomic<long> previewDecodesEnded;
