// The window shown while a long operation runs (a network transfer, or
// long work on a large collection): a bouncing dot shows that the program is
// alive, and Cancel asks the server client to give up and marks the dialog
// cancelled for other work.
#pragma once
#include <fx.h>

#include <chrono>

// The dots label's text for a step of the bounce, 1..8: one dot that moves
// from the first to the fifth column and back.
const char* progressDotsText(int dotStep);

class myProgressDialog : public FXDialogBox {
    FXDECLARE(myProgressDialog)
protected:
    int dotStep;            // position of the bounce, 1..8
    FXLabel* messageLabel;  // what the operation is doing
    FXLabel* dotsLabel;     // the moving dot ("....." until the first step)
    bool cancelled;         // whether Cancel was pressed

    myProgressDialog() : dotStep(1), messageLabel(NULL), dotsLabel(NULL), cancelled(false) {}

private:
    myProgressDialog(const myProgressDialog&);
    myProgressDialog& operator=(const myProgressDialog&);

public:
    myProgressDialog(FXWindow* owner, const FXString& title, const FXString& message, FXint x = 0, FXint y = 0,
                     FXint w = 0, FXint h = 0);

    // Moves the dot one step and paints it at once: the caller keeps the event
    // loop busy, so an ordinary deferred repaint would never show.
    void increment();
    // The dot's current text.
    FXString getDots() const { return dotsLabel->getText(); }
    // Whether Cancel was pressed.
    bool isCancelled() const { return cancelled; }

    // Cancel only raises the client's abort flag, marks the dialog and ends
    // the event loop running under it; the work gives up at its next wait or
    // step, and its starter closes this dialog once it has returned.
    long onCmdCancel(FXObject*, FXSelector, void*);
};

// While set, stepped work shows its progress dialog at its first step and
// goes no further until Cancel is pressed (tests hold it to meet the dialog
// however fast the computer is).
extern bool steppedWorkHeld;

// Long work done a step at a time on the program's one thread: the work
// calls step() often, which every few milliseconds has the windows
// repainted, and once the work has taken long enough to be noticed shows a
// progress dialog under which the program's events run, so that the windows
// answer and Cancel is heard. The dialog goes with this object.
class steppedWork {
public:
    steppedWork(FXWindow* owner, const FXString& title, const FXString& message);
    ~steppedWork();
    // False once the user cancelled.
    bool step();

private:
    steppedWork(const steppedWork&);
    steppedWork& operator=(const steppedWork&);

    FXWindow* owner;
    FXString title, message;                          // the dialog's texts
    myProgressDialog* dialog = nullptr;               // null until shown
    std::chrono::steady_clock::time_point start;      // when the work began
    std::chrono::steady_clock::time_point lastPaint;  // when the windows were last repainted
};
