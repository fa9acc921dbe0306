// A wait on the server inside a collection window's command: the main
// window's cancellable progress dialog is shown for as long as the object
// lives (nested waits share the outermost one), with the wait cursor.
#pragma once
#include <fx.h>

class netWait {
public:
    // message null: "Communicating with the server, please wait."
    netWait(FXWindow* owner, const char* message = nullptr);
    ~netWait();

private:
    netWait(const netWait&);
    netWait& operator=(const netWait&);
    bool opened;  // this wait opened the dialog and closes it
};
