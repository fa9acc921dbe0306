// Counts the bells the X server rings, without any sound: a second
// connection to the display listens for the keyboard extension's bell
// notices, which the server sends for every XBell of any client. It holds
// the server's input lock (input_lock.h) while it lives, so no other test
// rings the server's bell meanwhile.
#pragma once
#include <fx.h>

namespace gui {

class BellCounter {
public:
    // Starts listening on the application's display.
    explicit BellCounter(FXApp* app);
    ~BellCounter();
    BellCounter(const BellCounter&) = delete;
    BellCounter& operator=(const BellCounter&) = delete;

    // Bells rung since the counter started; waits until the server has
    // handled every request the application sent before the call.
    int count();

private:
    FXApp* app_;
    void* display_ = nullptr;  // the listening connection (a Display*)
    int eventBase_ = 0;        // the keyboard extension's first event number there
    int rung_ = 0;             // bells seen so far
};

}  // namespace gui
