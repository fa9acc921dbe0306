// The progress dialog: its layout, the bouncing dot and Cancel; and stepped
// work's timings, its dialog and its check of the database's changes.
#include "framework/progress_dialog.h"

#include <algorithm>

#include "engine/items.h"
#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "netclient/connection.h"

FXDEFMAP(myProgressDialog) myProgressDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, myProgressDialog::onCmdCancel),
};

FXIMPLEMENT(myProgressDialog, FXDialogBox, myProgressDialogMap, ARRAYNUMBER(myProgressDialogMap))

const char* progressDotsText(int dotStep) {
    static const char* const dots[8] = {".", " .", "  .", "   .", "    .", "   .", "  .", " ."};
    return dots[(dotStep - 1) & 7];
}

myProgressDialog::myProgressDialog(FXWindow* owner, const FXString& title, const FXString& message, FXint x, FXint y,
                                   FXint w, FXint h)
    : FXDialogBox(owner, title, DECOR_TITLE | DECOR_BORDER, x, y, w, h, 10, 10, 10, 10, 10, 10), dotStep(1),
      cancelled(false), finishing(false) {
    FXHorizontalFrame* buttons = new FXHorizontalFrame(
        this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 1, 1, 1, 0);
    cancelButton = new myButton(buttons, langText("Cancel", "Anuluj"), NULL, this, ID_CANCEL,
                                BUTTON_DEFAULT | BUTTON_INITIAL | FRAME_RAISED | FRAME_THICK | LAYOUT_CENTER_X, 0, 0, 0,
                                0, 38, 38, 2, 2);
    FXVerticalFrame* texts = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, DEFAULT_SPACING,
                                                 DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING, 5, 5);
    messageLabel = new FXLabel(texts, message, NULL, LABEL_NORMAL | LAYOUT_CENTER_Y, 0, 0, 0, 0, 2, 2, 2, 2);
    // Filling the width keeps the label as wide as its widest dot text.
    dotsLabel = new FXLabel(texts, ".....", NULL, JUSTIFY_LEFT | LAYOUT_CENTER_Y | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2,
                            2, 2);
}

void myProgressDialog::increment() {
    dotStep = dotStep % 8 + 1;
    dotsLabel->setText(progressDotsText(dotStep));
    if (dotsLabel->id()) {
        dotsLabel->repaint();
        getApp()->flush();
    }
}

void myProgressDialog::setMessage(const FXString& text) {
    messageLabel->setText(text);
    if (!id()) return;
    // Grown about its centre to the new size, and laid out at once: the
    // work that goes on leaves the loop no idle time to do it.
    const FXint w = std::max(getWidth(), getDefaultWidth()), h = std::max(getHeight(), getDefaultHeight());
    position(getX() - (w - getWidth()) / 2, getY() - (h - getHeight()) / 2, w, h);
    layout();
}

void myProgressDialog::setFinishing(const FXString& text) {
    finishing = true;
    cancelButton->disable();
    setMessage(text);
}

long myProgressDialog::onCmdCancel(FXObject*, FXSelector, void*) {
    // Past the point of no return nothing would be taken back: the click,
    // or Escape, comes too late.
    if (finishing) return 1;
    cancelled = true;
    abort_net_operation();
    getApp()->stopModal(this);
    return 1;
}

bool steppedWorkHeld = false;
bool steppedWorkFinishingHeld = false;

namespace {
// How long stepped work goes before its progress dialog shows.
const auto kDialogAfter = std::chrono::milliseconds(300);
}  // namespace

steppedWork::steppedWork(FXWindow* o, const FXString& t, const FXString& m, std::chrono::milliseconds every)
    : owner(o), title(t), message(m), eventsEvery(every), start(std::chrono::steady_clock::now()), lastPaint(start) {}

steppedWork::~steppedWork() { delete dialog; }

void steppedWork::makeDialog() {
    if (dialog) return;
    dialog = new myProgressDialog(owner, title, message);
    if (finishingNow) dialog->setFinishing(message);
    dialog->create();
}

void steppedWork::showDialog() {
    makeDialog();
    if (!dialog->shown()) dialog->show(PLACEMENT_OWNER);
}

void steppedWork::setMessage(const FXString& text) {
    message = text;
    if (dialog) dialog->setMessage(text);
}

void steppedWork::finishing() {
    finishingNow = true;
    finishingHold = steppedWorkFinishingHeld;
    message = langText("Finishing, please wait.", "Kończenie, proszę czekać.");
    if (dialog) dialog->setFinishing(message);
}

bool steppedWork::step() {
    if (finishingNow) {
        // Nothing the events do stops it now.
        changed = false;
    } else if (changed || cancelled()) {
        return false;
    }
    const bool held = finishingNow ? finishingHold : steppedWorkHeld;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPaint < eventsEvery && !held) return true;
    lastPaint = now;
    // Until the work has taken long enough to be noticed its dialog is
    // there unseen: the events run modal for it all the same, so that the
    // windows repaint and the loop goes round between two steps, while no
    // click or key reaches a window whose records the work is changing.
    if (now - start >= kDialogAfter || held)
        showDialog();
    else
        makeDialog();
    const bool going = runEvents();
    // The work gets its time between two runs of the events however long
    // they took (a large tree laid out again).
    lastPaint = std::chrono::steady_clock::now();
    return finishingNow || going;
}

bool steppedWork::runEvents() {
    FXApp* app = owner->getApp();
    const unsigned long changes = get_db_change_count();
    dialog->increment();
    app->runModalWhileEvents(dialog);
    if (finishingNow ? finishingHold : steppedWorkHeld && !dialog->isCancelled()) app->runModalFor(dialog);
    finishingHold = false;
    // The events leave what was exposed to be painted when the loop next
    // waits, which it does not while the work goes on.
    app->repaint();
    changed = stopOnChanges && get_db_change_count() != changes;
    return !changed && !dialog->isCancelled();
}
