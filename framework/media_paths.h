// Where the media files named in item texts and categories lie: paths inside
// the database folder are stored relative to it and made absolute on every
// use; the image and sound tags that carry them in item texts.
#pragma once
#include <fx.h>

// A relative path gets the database folder put in front; then every
// backslash becomes '/'.
void toAbsoluteMediaPath(FXString& path);
// A path inside the database folder, however it spells the folder, becomes
// the rest below it; any other path stays as it is.
void toRelativeMediaPath(FXString& path);
// Whether the media path (a relative one is inside the database folder)
// lies inside the folder, however either spells it.
bool insideMediaFolder(const FXString& path, const FXString& folder);
// Whether the media path names a regular file of the program's own: one
// inside the database folder, its links resolved. An image chosen from
// elsewhere, or named by an imported text, is the user's, and so is a path
// that names no file.
bool ownMediaFile(const FXString& path);
// Whether two media paths name the same file: the same name in the same
// folder, however each spells it. An empty path names no file.
bool sameMediaFile(const FXString& a, const FXString& b);
// Appends "<img>" + path + "</img>" (the path relative to the database folder
// when inside it); nothing for an empty path.
void appendImageTag(FXString& text, const FXString& path);
// The same with "<snd>" and "</snd>".
void appendSoundTag(FXString& text, const FXString& path);
// The image or sound folder an option names: inside the database folder
// unless absolute.
FXString mediaFolder(const FXString& option);
