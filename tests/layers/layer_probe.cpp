// A program naming the main window's state from below the main window, as
// the item editor and the collection windows must not. Linked as their test
// programs link, it fails; linked as the main window's, it links
// (link_probe.cmake).
#include "mainwin/main_window_state.h"

int main() {
    return mainWindowState::screenMode + (mainWindowState::currentElem != nullptr);
}
