// What a text dropped on an item image view asks for: a local image file,
// an image on the web, or nothing.
#pragma once
#include <fx.h>

enum imageDropKind {
    IMAGE_DROP_NONE,  // taken and ignored
    IMAGE_DROP_FILE,  // "file://" and an image extension: payload is the path behind "file://"
    IMAGE_DROP_URL,   // "http://" and an image extension: payload is the whole address
};

// The extension decides, without regard to case; "https://" addresses are
// not taken.
imageDropKind imageDropOf(const FXString& text, FXString& payload);
