// Watching for modal windows every 10 ms and answering them in turn.
#include "gui/modal_seam.h"
#include "gui/screenshot.h"
#include <algorithm>

namespace gui {

FXDEFMAP(ModalSeam) ModalSeamMap[] = {FXMAPFUNC(SEL_TIMEOUT, ModalSeam::ID_TICK, ModalSeam::onTick)};
FXIMPLEMENT(ModalSeam, FXObject, ModalSeamMap, ARRAYNUMBER(ModalSeamMap))

namespace {

const int TICK_MS = 10;
// Ticks a new window is left to be mapped and painted before it is answered.
const int SETTLE_TICKS = 3;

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
}

void ModalSeam::arm(Answer answer) {
    answers_.push_back(std::move(answer));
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

// Runs a step once after a delay from the running (modal) loop, then goes.
class DelayedStep : public FXObject {
    FXDECLARE(DelayedStep)
public:
    enum { ID_RUN = 1 };
    DelayedStep() {}
    DelayedStep(std::function<void()> s) : step(std::move(s)) {}
    long onRun(FXObject*, FXSelector, void*) {
        step();
        delete this;
        return 1;
    }
    std::function<void()> step;
};

FXDEFMAP(DelayedStep) DelayedStepMap[] = {FXMAPFUNC(SEL_TIMEOUT, DelayedStep::ID_RUN, DelayedStep::onRun)};
FXIMPLEMENT(DelayedStep, FXObject, DelayedStepMap, ARRAYNUMBER(DelayedStepMap))

}  // namespace

ModalSeam::Answer ModalSeam::then(Answer first, int ms, Answer second) {
    return [first, ms, second](FXTopWindow* dialog) {
        first(dialog);
        dialog->getApp()->addTimeout(new DelayedStep([dialog, second] { second(dialog); }), DelayedStep::ID_RUN, ms);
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

long ModalSeam::onTick(FXObject*, FXSelector, void*) {
    app_->addTimeout(this, ID_TICK, TICK_MS);
    FXWindow* modal = app_->getModalWindow();
    FXTopWindow* top = modal && modal->isMemberOf(FXMETACLASS(FXTopWindow)) ? static_cast<FXTopWindow*>(modal)
                                                                               : nullptr;
    // A box opened right after another may take its address; its window id
    // tells it apart.
    const FXID topId = top ? top->id() : 0;
    if (top != current_ || topId != currentId_) {
        current_ = top;
        currentId_ = topId;
        seenTicks_ = 0;
        answered_ = false;
    }
    if (!current_) return 1;
    seenTicks_++;
    if (!answered_ && seenTicks_ >= SETTLE_TICKS) {
        app_->repaint();
        app_->flush(true);
        answered_ = true;
        shown_.push_back(describeWindow(current_));
        if (answers_.empty()) {
            FXTopWindow* window = current_;
            current_ = nullptr;
            closeWithFailure(window, "a modal window came up with no answer armed");
            return 1;
        }
        Answer answer = std::move(answers_.front());
        answers_.pop_front();
        answer(current_);
        return 1;
    }
    if (answered_ && seenTicks_ * TICK_MS > closeTimeoutMs) {
        FXTopWindow* window = current_;
        current_ = nullptr;
        closeWithFailure(window, "a modal window stayed open after its answer");
    }
    return 1;
}

}  // namespace gui
