// The one place where tests answer modal dialogs and message boxes. A modal
// dialog runs a nested event loop, so the handle() call that opened it does
// not return until someone closes it; the seam is armed with the answers
// before the command is sent, watches for modal windows from a timer (timers
// run inside modal loops), records what each one showed and answers it.
//
// A pop-up menu is not such a window: one opened over a dialog leaves the
// dialog the window being answered. Nor is a progress dialog, unless the
// test asked to meet it (armProgress): the program shows one only once its
// work has taken long, which depends on how busy the machine is, so one
// that comes unasked is let be; it closes itself when the work ends.
//
// A modal window that comes without an armed answer is a test failure: the
// seam records it, closes it with Cancel and carries on, so a missing answer
// never hangs the suite. So is a window still open long after its answer.
#pragma once
#include "patience.h"
#include <fx.h>
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace gui {

class RealInput;

// What one modal window showed when it came up.
struct ShownDialog {
    std::string caption;               // the window title
    std::vector<std::string> texts;    // the labels' texts, in widget order (the message of a box)
    std::vector<std::string> buttons;  // the buttons' labels, in the order they stand on the screen
};

class ModalSeam : public FXObject {
    FXDECLARE(ModalSeam)
public:
    // What to do with one modal window: called with the window once it is
    // shown and painted. It may answer at once (a message), or start real
    // input and return; the seam waits until the window closes. It must not
    // run an event loop of its own (runFor, runUntil): the toolkit takes a
    // nested loop for a non-modal one and stops blocking the other windows;
    // wait with then() instead.
    using Answer = std::function<void(FXTopWindow* dialog)>;

    explicit ModalSeam(FXApp* app);
    ~ModalSeam();

    // Queues an answer for the next modal window other than a progress dialog.
    void arm(Answer answer);
    // Queues an answer for the next progress dialog (myProgressDialog), for a
    // test that makes sure one comes (stepped work held at its first step, a
    // transfer the test server holds). Answers go in the order armed: a
    // progress dialog that comes while the answer next in line is not one of
    // these is let be, and any other window that comes while it is, is a
    // failure.
    void armProgress(Answer answer);
    // Ready-made answers.
    static Answer send(FXSelector id);  // a SEL_COMMAND with this id to the window, e.g. FXMessageBox::ID_CLICKED_YES
    static Answer key(FXuint keysym, FXuint state = 0);  // a key press and release sent to the window
    static Answer cancel();                              // FXDialogBox::ID_CANCEL
    // Runs `then` after saving a PNG of the window, for looking at it.
    static Answer screenshot(const std::string& path, Answer then);
    // Runs `first`, lets the modal loop run until it has handled what `first`
    // did (the real input it made, the chores it queued), then runs `second`
    // on the window.
    static Answer then(Answer first, Answer second);
    // Runs `first`, lets the modal loop run until `ready` holds for the
    // window, then runs `second` on it; after patienceMs without it, says so
    // on stderr and runs `second` all the same, so that the window closes.
    static Answer when(Answer first, std::function<bool(FXTopWindow* dialog)> ready, Answer second);
    // Runs `first`, lets the modal loop run for ms milliseconds, then runs
    // `second`: for letting time pass (a key held, or a check that nothing
    // happens meanwhile), never as a wait for a state.
    static Answer then(Answer first, int ms, Answer second);
    // Raises the window and clicks its button of that label with the real
    // pointer.
    static Answer clickButton(RealInput& input, const FXString& label);
    // For the progress dialog of stepped work held at its first step
    // (steppedWorkHeld), armed with armProgress: runs `meanwhile`, as the
    // program's events might run anything there, then lifts the hold and lets
    // the work go on.
    static Answer letGo(std::function<void()> meanwhile = nullptr);

    // Every modal window seen so far, in order, but the progress dialogs let
    // be. One that closed by itself before its answer (a progress dialog
    // whose work ended) is among them, and its answer is used up.
    const std::vector<ShownDialog>& shown() const { return shown_; }
    // Windows that came with no answer armed, or did not close after theirs.
    const std::vector<std::string>& failures() const { return failures_; }
    // Answers armed but not used yet.
    size_t pending() const { return answers_.size(); }
    // Drops them: for a window that may go before the seam has seen it (one
    // a signal closes, say).
    void disarm() { answers_.clear(); }
    // How long a window may stay open after its answer, in milliseconds.
    int closeTimeoutMs = patienceMs;
    // Called with each modal window once it is shown, before its answer.
    std::function<void(FXTopWindow* window)> onShown;

    long onTick(FXObject*, FXSelector, void*);
    long onSettled(FXObject*, FXSelector, void*);
    enum { ID_TICK = 1, ID_SETTLED };

private:
    // An answer, and the kind of window it is for.
    struct Armed {
        Answer answer;     // what to do with the window
        bool forProgress;  // for a progress dialog, not for any other window
    };
    // A window seen before.
    struct Seen {
        FXTopWindow* window;  // where it was
        FXID id;              // its X window id, which tells a new window at the same address apart
    };

    ModalSeam() {}
    ModalSeam(const ModalSeam&);
    ModalSeam& operator=(const ModalSeam&);
    void closeWithFailure(FXTopWindow* window, const std::string& why);
    bool progressNext() const { return !answers_.empty() && answers_.front().forProgress; }
    bool letBe(FXTopWindow* top, FXID topId);
    void closeIfOverdue();

    FXApp* app_ = nullptr;
    std::deque<Armed> answers_;
    std::vector<Seen> doneProgress_;  // progress dialogs let be or answered, while they may still be up
    std::vector<ShownDialog> shown_;
    std::vector<std::string> failures_;
    FXTopWindow* current_ = nullptr;  // the modal window being answered, null when none
    FXID currentId_ = 0;              // its X window id
    bool settled_ = false;            // current_ has been mapped, laid out and exposed since it came up
    ShownDialog firstSight_;          // what current_ showed when it came up
    bool answered_ = false;           // current_ has had its answer
    std::chrono::steady_clock::time_point answeredAt_;  // when it had it
};

// Reads a window's labels and buttons.
ShownDialog describeWindow(FXTopWindow* window);

}  // namespace gui
