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
    FXButton* cancelButton; // Cancel, greyed once the work is finishing
    bool cancelled;         // whether Cancel was pressed
    bool finishing;         // the work is past its point of no return: Cancel is not heard

    myProgressDialog()
        : dotStep(1), messageLabel(NULL), dotsLabel(NULL), cancelButton(NULL), cancelled(false), finishing(false) {}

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
    // Says something else, the dialog grown to show it whole.
    void setMessage(const FXString& text);
    // Whether Cancel was pressed.
    bool isCancelled() const { return cancelled; }
    // The work can no longer be cancelled: the dialog says `text`, its
    // Cancel is greyed and neither it nor Escape is heard any more.
    void setFinishing(const FXString& text);
    // Whether Cancel is still heard.
    bool isCancellable() const { return !finishing; }

    // Cancel only raises the client's abort flag, marks the dialog and ends
    // the event loop running under it; the work gives up at its next wait or
    // step, and its starter closes this dialog once it has returned. Once
    // the work is finishing, nothing.
    long onCmdCancel(FXObject*, FXSelector, void*);
};

// While set, stepped work shows its progress dialog at its first step and
// goes no further until Cancel is pressed (tests hold it to meet the dialog
// however fast the computer is).
extern bool steppedWorkHeld;
// While set, stepped work that begins finishing (steppedWork::finishing)
// shows its progress dialog at the finishing's first step and goes no
// further until the dialog's event loop is stopped (tests hold it there to
// meet the finishing). steppedWorkHeld does not hold the finishing.
extern bool steppedWorkFinishingHeld;

// Long work done a step at a time on the program's one thread: the work
// calls step() often, which every few milliseconds runs the program's
// events modal for the work's progress dialog, so that the windows repaint
// and no step holds the event loop longer than that. The dialog shows once
// the work has taken long enough to be noticed; until then the events run
// all the same, the clicks and keys on the other windows not heard, as
// under the dialog; under it they answer and Cancel is heard. The dialog goes with this object. What those
// events change in the database may free what the work reads: step() then
// stops the work too, and through() starts it again.
class steppedWork {
public:
    // How often the windows are repainted, and under the dialog the events
    // run, unless the work asks for another time.
    static constexpr std::chrono::milliseconds kEventsEvery{10};

    steppedWork(FXWindow* owner, const FXString& title, const FXString& message,
                std::chrono::milliseconds eventsEvery = kEventsEvery);
    ~steppedWork();
    // Shows the progress dialog now, for work known to be long.
    void showDialog();
    // What the dialog says from now on, for the work's next stage.
    void setMessage(const FXString& text);
    // The work is past its point of no return: from now on the dialog says
    // it is finishing, its Cancel is greyed and not heard, and step() goes
    // on (true) whatever the events do; the windows still answer between
    // steps.
    void finishing();
    // False once the user cancelled, or once the database changed while the
    // events ran.
    bool step();
    // Whether the user cancelled.
    bool cancelled() const { return dialog && dialog->isCancelled(); }
    // Whether the progress dialog is on the screen.
    bool dialogShown() const { return dialog && dialog->shown(); }
    // For work that changes the database itself and holds its records so
    // that others' changes cannot free them under it (it looks each up when
    // its turn comes): from now on a change to the database while the
    // events run does not stop it; step() is false only once the user
    // cancelled.
    void carryOnThroughChanges() { stopOnChanges = false; }
    // The next step runs the events however soon it comes: for work that
    // begins once its caller has held the window a while already (a
    // command's question answered, its rows read), whose first slice would
    // otherwise add a whole slice to that stretch.
    void eventsAtNextStep() { lastPaint = std::chrono::steady_clock::time_point(); }
    // Runs attempt, which does the work by step() and returns whether it got
    // through, until it does: again from its start when a change to the
    // database stopped it. False when the user cancelled.
    template <class Attempt>
    bool through(Attempt attempt) {
        for (;;) {
            changed = false;
            if (attempt()) return true;
            if (!changed || cancelled()) return false;
        }
    }

private:
    steppedWork(const steppedWork&);
    steppedWork& operator=(const steppedWork&);
    // Makes the dialog, not yet shown.
    void makeDialog();
    // Runs the events under the dialog, shown or not; false when they
    // changed the database, or the user cancelled.
    bool runEvents();

    FXWindow* owner;                                  // the window the dialog belongs to
    FXString title, message;                          // the dialog's texts
    std::chrono::milliseconds eventsEvery;            // between repaints, and event runs under the dialog
    myProgressDialog* dialog = nullptr;               // null until the events first run, hidden until shown
    bool changed = false;                             // whether events run since the work (re)started changed the database
    bool stopOnChanges = true;                        // whether such a change stops the work
    bool finishingNow = false;                        // past the point of no return (finishing)
    bool finishingHold = false;                       // the finishing's first step waits (steppedWorkFinishingHeld)
    std::chrono::steady_clock::time_point start;      // when the work began
    std::chrono::steady_clock::time_point lastPaint;  // when the windows were last repainted
};
