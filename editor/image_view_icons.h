// The 16x16 pictures of the image views' menu, as XPM data for FXXPMIcon.
#pragma once

extern const char* changeImageIconXpm[];    // a picture with a pencil
extern const char* imagePositionIconXpm[];  // a picture between up and down arrows
extern const char* removeImageIconXpm[];    // a picture crossed out
