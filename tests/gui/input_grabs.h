// Whether some program holds the keyboard or the pointer grabbed: asked of
// the X server by a client of its own, which tries to grab them and lets go.
// A menu or a drag that kept its grab past its end would leave every other
// window deaf to the user while it lasts.
#pragma once
#include <fx.h>

namespace gui {

struct InputGrabs {
    bool keyboard = false;  // another client holds the keyboard grabbed
    bool pointer = false;   // another client holds the pointer grabbed
};

// The grabs held at the X server of the application's display right now.
InputGrabs inputGrabs(FXApp* app);

}  // namespace gui
