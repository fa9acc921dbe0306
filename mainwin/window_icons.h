// The pictures of the main window's formatting and sound buttons.
#pragma once
#include <fx.h>

enum windowIcon {
    ICON_AND_VICE_VERSA,
    ICON_BOLD,
    ICON_UNDERLINE,
    ICON_STRIKEOUT,
    ICON_COLOUR,
    ICON_IMAGES,
    ICON_SOUNDS,
    ICON_WEB_LINK,
    WINDOW_ICON_COUNT
};

// A new icon the caller owns (not created on the display yet).
FXIcon* makeWindowIcon(FXApp* app, windowIcon which);
