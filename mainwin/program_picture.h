// The program's picture: its card with the name and version below, drawn at
// run time from the window icon. The splash shows it at start-up on the
// application's background colour, the About box beside its texts on the
// base colour of its dialog.
#pragma once
#include <fx.h>

// A new, created icon of 320x180 pixels; the caller owns it.
FXIcon* makeProgramPicture(FXApp* app, FXColor background);
