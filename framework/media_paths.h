// Where the media files named in item texts and categories lie: paths inside
// the database folder are stored relative to it and made absolute on every
// use; the image and sound tags that carry them in item texts.
#pragma once
#include <fx.h>

// A relative path gets the database folder put in front; then every
// backslash becomes '/'.
void toAbsoluteMediaPath(FXString& path);
// Removes the database folder from the front of the path when it starts with it.
void toRelativeMediaPath(FXString& path);
// Appends "<img>" + path + "</img>" (the path relative to the database folder
// when inside it); nothing for an empty path.
void appendImageTag(FXString& text, const FXString& path);
// The same with "<snd>" and "</snd>".
void appendSoundTag(FXString& text, const FXString& path);
// The image or sound folder an option names: inside the database folder
// unless absolute.
FXString mediaFolder(const FXString& option);
