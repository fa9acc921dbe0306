// Watching for modal windows every 10 ms and answering them in turn.
#include "gui/modal_seam.h"
#include "framework/progress_dialog.h"
#include "gui/find_widget.h"
#include "gui/real_input.h"
#include "gui/screenshot.h"
#include <algorithm>
#include <cstdio>

namespace gui {

FXDEFMAP(ModalSeam) ModalSeamMap[] = {FXMAPFUNC(SEL_TIMEOUT, ModalSeam::ID_TICK, ModalSeam::onTick),
                                      FXMAPFUNC(SEL_CHORE, ModalSeam::ID_SETTLED, ModalSeam::onSettled)};
FXIMPLEMENT(ModalSeam, FXObject, ModalSeamMap, ARRAYNUMBER(ModalSeamMap))

namespace {

const int TICK_MS = 10;

using Clock = std::chrono::steady_clock;

struct Placed {
    FXint x, y;
    std::string text;
};

void collect(FXWindow* window, FXWindow* root, ShownDialog& into, std::vector<Placed>& buttons) {
    for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
        if (!child->shown()) continue;
        if (child->isMemberOf(FXMETACLASS(FXButton))) {
            Placed p{0, 0, static_cast<FXLabel*>(child)->getText().text()};
            child->translateCoordinatesTo(p.x, p.y, root, 0, 0);
            buttons.push_back(p);
        } else if (child->isMemberOf(FXMETACLASS(FXLabel))) {
            // Labels holding only an icon say nothing.
            FXString text = static_cast<FXLabel*>(child)->getText();
            if (!text.empty()) into.texts.push_back(text.text());
        }
        collect(child, root, into, buttons);
    }
}

}  // namespace

ShownDialog describeWindow(FXTopWindow* window) {
    ShownDialog d;
    d.caption = window->getTitle().text();
    std::vector<Placed> buttons;
    collect(window, window->getRoot(), d, buttons);
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](const Placed& a, const Placed& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    for (const Placed& b : buttons) d.buttons.push_back(b.text);
    return d;
}

ModalSeam::ModalSeam(FXApp* app) : app_(app) {
    app_->addTimeout(this, ID_TICK, TICK_MS);
}

ModalSeam::~ModalSeam() {
    app_->removeTimeout(this, ID_TICK);
    app_->removeChore(this, ID_SETTLED);
}

void ModalSeam::arm(Answer answer) {
    answers_.push_back({std::move(answer), false});
}

void ModalSeam::armProgress(Answer answer) {
    answers_.push_back({std::move(answer), true});
}

ModalSeam::Answer ModalSeam::send(FXSelector id) {
    return [id](FXTopWindow* dialog) { dialog->handle(dialog, FXSEL(SEL_COMMAND, id), nullptr); };
}

ModalSeam::Answer ModalSeam::key(FXuint keysym, FXuint state) {
    return [keysym, state](FXTopWindow* dialog) {
        FXEvent event{};
        event.type = SEL_KEYPRESS;
        event.code = keysym;
        event.state = state;
        dialog->handle(dialog, FXSEL(SEL_KEYPRESS, 0), &event);
        event.type = SEL_KEYRELEASE;
        dialog->handle(dialog, FXSEL(SEL_KEYRELEASE, 0), &event);
    };
}

ModalSeam::Answer ModalSeam::cancel() {
    return send(FXDialogBox::ID_CANCEL);
}

ModalSeam::Answer ModalSeam::screenshot(const std::string& path, Answer then) {
    return [path, then](FXTopWindow* dialog) {
        saveScreenshot(dialog->getApp(), path, dialog);
        then(dialog);
    };
}

namespace {

// Runs a step once from the running (modal) loop, then goes: after a delay
// (a timer), once the loop has handled what came before (chores: chores run
// in the order they were queued, and only once no X event waits), or once a
// condition holds (checked from a timer).
class DelayedStep : public FXObject {
    FXDECLARE(DelayedStep)
public:
    enum { ID_RUN = 1, ID_CHECK, ID_IDLE };
    DelayedStep() {}
    DelayedStep(std::function<void()> s) : step(std::move(s)) {}
    long onRun(FXObject*, FXSelector, void*) {
        step();
        delete this;
        return 1;
    }
    // One more idle moment while rounds are left: each brings in what the
    // server sent before its answer (the input made, the windows mapped and
    // exposed) and what the last round queued (a layout), and handles it.
    long onIdle(FXObject* sender, FXSelector sel, void* ptr) {
        if (--rounds <= 0) return onRun(sender, sel, ptr);
        app->flush(true);
        app->addChore(this, ID_IDLE);
        return 1;
    }
    int rounds = 0;
    long onCheck(FXObject* sender, FXSelector sel, void* ptr) {
        if (ready()) return onRun(sender, sel, ptr);
        if (Clock::now() >= deadline) {
            fprintf(stderr, "ModalSeam::when: the state waited for inside a modal window never came\n");
            return onRun(sender, sel, ptr);
        }
        app->addTimeout(this, ID_CHECK, TICK_MS);
        return 1;
    }
    std::function<void()> step;
    std::function<bool()> ready;
    Clock::time_point deadline;
    FXApp* app = nullptr;
};

FXDEFMAP(DelayedStep) DelayedStepMap[] = {FXMAPFUNC(SEL_TIMEOUT, DelayedStep::ID_RUN, DelayedStep::onRun),
                                          FXMAPFUNC(SEL_CHORE, DelayedStep::ID_IDLE, DelayedStep::onIdle),
                                          FXMAPFUNC(SEL_TIMEOUT, DelayedStep::ID_CHECK, DelayedStep::onCheck)};
FXIMPLEMENT(DelayedStep, FXObject, DelayedStepMap, ARRAYNUMBER(DelayedStepMap))

}  // namespace

ModalSeam::Answer ModalSeam::then(Answer first, Answer second) {
    return [first, second](FXTopWindow* dialog) {
        first(dialog);
        DelayedStep* step = new DelayedStep([dialog, second] { second(dialog); });
        step->app = dialog->getApp();
        // The input, the layout it queued, the exposures the layout brought.
        step->rounds = 3;
        // Once the server has answered, every event it sent before waits in the queue.
        step->app->flush(true);
        step->app->addChore(step, DelayedStep::ID_IDLE);
    };
}

ModalSeam::Answer ModalSeam::when(Answer first, std::function<bool(FXTopWindow*)> ready, Answer second) {
    return [first, ready, second](FXTopWindow* dialog) {
        first(dialog);
        DelayedStep* step = new DelayedStep([dialog, second] { second(dialog); });
        step->ready = [dialog, ready] { return ready(dialog); };
        step->app = dialog->getApp();
        step->deadline = Clock::now() + std::chrono::milliseconds(patienceMs);
        step->app->addTimeout(step, DelayedStep::ID_CHECK, TICK_MS);
    };
}

ModalSeam::Answer ModalSeam::then(Answer first, int ms, Answer second) {
    return [first, ms, second](FXTopWindow* dialog) {
        first(dialog);
        dialog->getApp()->addTimeout(new DelayedStep([dialog, second] { second(dialog); }), DelayedStep::ID_RUN, ms);
    };
}

ModalSeam::Answer ModalSeam::clickButton(RealInput& input, const FXString& label) {
    RealInput* in = &input;
    // A missing button is not clicked: the window stays open until the seam
    // closes it as a failure.
    return [in, label](FXTopWindow* dialog) {
        in->focus(dialog);
        if (FXButton* button = findButton(dialog, label)) in->click(button);
    };
}

ModalSeam::Answer ModalSeam::letGo(std::function<void()> meanwhile) {
    return [meanwhile](FXTopWindow* dialog) {
        if (meanwhile) meanwhile();
        steppedWorkHeld = false;
        // The held work waits in the dialog's modal loop.
        dialog->getApp()->stopModal(dialog);
    };
}

void ModalSeam::closeWithFailure(FXTopWindow* window, const std::string& why) {
    ShownDialog d = describeWindow(window);
    std::string text = why + ": \"" + d.caption + "\"";
    for (const std::string& t : d.texts) text += " \"" + t + "\"";
    failures_.push_back(text);
    if (window->isMemberOf(FXMETACLASS(FXDialogBox))) {
        window->handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    } else {
        app_->stopModal(window, 0);
        window->hide();
    }
}

namespace {

// Whether a window seen before is still up. It is looked for among the live
// top windows, not read: it may have been deleted since.
bool stillUp(FXApp* app, FXTopWindow* window, FXID id) {
    for (FXWindow* w = app->getRootWindow()->getFirst(); w; w = w->getNext())
        if (w == window && w->id() == id) return w->shown();
    return false;
}

bool isProgress(FXWindow* window) {
    return window->isMemberOf(FXMETACLASS(myProgressDialog));
}

}  // namespace

// Whether the modal window on top is a progress dialog to let be: one that
// came while the answer next in line was for another window, or one that
// has had its answer. Either may be on top again once a window over it has
// closed, and is let be until it goes.
bool ModalSeam::letBe(FXTopWindow* top, FXID topId) {
    if (!top || !isProgress(top) || (top == current_ && topId == currentId_)) return false;
    doneProgress_.erase(std::remove_if(doneProgress_.begin(), doneProgress_.end(),
                                       [this](const Seen& s) { return !stillUp(app_, s.window, s.id); }),
                        doneProgress_.end());
    for (const Seen& s : doneProgress_)
        if (s.window == top && s.id == topId) return true;
    if (progressNext()) return false;
    doneProgress_.push_back({top, topId});
    return true;
}

void ModalSeam::closeIfOverdue() {
    if (!answered_ || Clock::now() - answeredAt_ <= std::chrono::milliseconds(closeTimeoutMs)) return;
    FXTopWindow* window = current_;
    current_ = nullptr;
    closeWithFailure(window, "a modal window stayed open after its answer");
}

long ModalSeam::onSettled(FXObject*, FXSelector, void*) {
    settled_ = true;
    return 1;
}

long ModalSeam::onTick(FXObject*, FXSelector, void*) {
    app_->addTimeout(this, ID_TICK, TICK_MS);
    FXWindow* modal = app_->getModalWindow();
    // A pop-up menu runs modally too, over the window that opened it, and
    // may come and go between two ticks: it is not a window the seam
    // answers, and the window under it is the same one, not a new one.
    if (modal && modal->isMemberOf(FXMETACLASS(FXPopup))) return 1;
    // Stepped work runs the events modal for its progress dialog before it
    // shows it: a window the user cannot see is none to answer, and the one
    // under it stays the window on top.
    if (modal && !modal->shown()) return 1;
    FXTopWindow* top = modal && modal->isMemberOf(FXMETACLASS(FXTopWindow)) ? static_cast<FXTopWindow*>(modal)
                                                                               : nullptr;
    // A box opened right after another may take its address; its window id
    // tells it apart.
    FXID topId = top ? top->id() : 0;
    if (letBe(top, topId)) {
        // The window being answered may wait under it, to be answered once
        // it is on top again.
        if (current_ && stillUp(app_, current_, currentId_)) {
            closeIfOverdue();
            return 1;
        }
        top = nullptr;
        topId = 0;
    }
    if (top != current_ || topId != currentId_) {
        // A window that went before its answer closed by itself, as a
        // progress dialog does once its work is done: it was seen, and the
        // answer armed for it is used up.
        if (current_ && !answered_ && !stillUp(app_, current_, currentId_)) {
            shown_.push_back(firstSight_);
            if (!answers_.empty() && answers_.front().forProgress == isProgress(current_)) answers_.pop_front();
        }
        current_ = top;
        currentId_ = topId;
        settled_ = false;
        answered_ = false;
        if (current_) firstSight_ = describeWindow(current_);
        // The new window is answered once the loop has handled what the
        // server sent about it (its mapping, its exposures) and the layout
        // queued before: once the server has answered, all of that waits in
        // the queue, and a chore runs only after it.
        app_->removeChore(this, ID_SETTLED);
        if (current_) {
            app_->flush(true);
            app_->addChore(this, ID_SETTLED);
        }
    }
    if (!current_) return 1;
    if (!answered_ && settled_) {
        app_->repaint();
        app_->flush(true);
        answered_ = true;
        answeredAt_ = Clock::now();
        shown_.push_back(describeWindow(current_));
        if (onShown) onShown(current_);
        // (A progress dialog is answered only when the answer next in line
        // is for one, or it would have been let be.)
        if (answers_.empty() || (progressNext() && !isProgress(current_))) {
            FXTopWindow* window = current_;
            current_ = nullptr;
            closeWithFailure(window, answers_.empty() ? "a modal window came up with no answer armed"
                                                      : "a modal window came up while the answer armed next was "
                                                        "for a progress dialog");
            return 1;
        }
        if (isProgress(current_)) doneProgress_.push_back({current_, currentId_});
        Answer answer = std::move(answers_.front().answer);
        answers_.pop_front();
        answer(current_);
        return 1;
    }
    closeIfOverdue();
    return 1;
}

}  // namespace gui
