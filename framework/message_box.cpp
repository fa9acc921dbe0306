// The toolkit knows button sets 1 to 8 in the top four bits of the options;
// the Yes/No-default-No set is built as the toolkit's Yes/No set and then
// hands the default and the focus to No.
#include "framework/message_box.h"
#include "framework/text_utils.h"
#include <cstdarg>
#include "framework/toolkit_icons.h"
#include <fxkeys.h>

// Shows modal message boxes and lets plain Y and N answer them. The static helpers pass their
// arguments to showBox, which formats the text, builds a box on the stack and returns the answer
// of its modal run. The constructors translate the button set for the toolkit and then look up the
// finished Yes and No buttons. A key press is remembered in heldKey, and only the matching release
// is passed on to the button.
FXDEFMAP(myMessageBox) myMessageBoxMap[] = {
    FXMAPFUNC(SEL_KEYPRESS, 0, myMessageBox::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, myMessageBox::onKeyRelease),
};
FXIMPLEMENT(myMessageBox, FXMessageBox, myMessageBoxMap, ARRAYNUMBER(myMessageBoxMap))

namespace {

const FXuint BUTTON_SET_MASK = 0xF0000000;

FXuint toolkitOptions(FXuint opts) {
    // The set is a number, not a group of flags, so the old value must be cleared first: 9 or-ed
    // with the toolkit's 3 for Yes/No would give 11, which is no set at all.
    if ((opts & BUTTON_SET_MASK) == MBOX_YES_NO_DEFAULT_NO) return (opts & ~BUTTON_SET_MASK) | MBOX_YES_NO;
    return opts;
}

FXButton* findButton(FXWindow* within, FXSelector id) {
    // Searches depth first, since the buttons sit in nested frames. Matching goes by selector
    // rather than label, so the wording of a button doesn't matter.
    for (FXWindow* child = within->getFirst(); child; child = child->getNext()) {
        if (child->isMemberOf(FXMETACLASS(FXButton)) && child->getSelector() == id) return static_cast<FXButton*>(child);
        if (FXButton* found = findButton(child, id)) return found;
    }
    return nullptr;
}

FXuint showBox(FXWindow* owner, FXApp* app, const FXuchar* iconData, FXuint opts, const char* caption,
               const char* format, va_list args) {
    FXString text;
    text.vformat(format, args);
    // The box only points to the icon, so the icon is declared before it and outlives it; both
    // last until execute() has returned the answer.
    FXGIFIcon icon(app, iconData);
    const FXuint decor = DECOR_TITLE | DECOR_BORDER;
    if (owner) {
        myMessageBox box(owner, caption, text, &icon, opts | decor);
        return box.execute(PLACEMENT_OWNER);
    }
    myMessageBox box(app, caption, text, &icon, opts | decor);
    return box.execute(PLACEMENT_SCREEN);
}

}  // namespace

myMessageBox::myMessageBox(FXWindow* owner, const FXString& caption, const FXString& text, FXIcon* icon, FXuint opts,
                           FXint x, FXint y)
    : FXMessageBox(owner, caption, literalLabel(text), icon, toolkitOptions(opts), x, y) {
    // Takes the untranslated opts: after toolkitOptions() the set with No as default can't be told
    // from the plain Yes/No set. The buttons exist by now because the base constructor made them.
    setUpButtons(opts);
}

myMessageBox::myMessageBox(FXApp* app, const FXString& caption, const FXString& text, FXIcon* icon, FXuint opts,
                           FXint x, FXint y)
    : FXMessageBox(app, caption, literalLabel(text), icon, toolkitOptions(opts), x, y) {
    setUpButtons(opts);
}

void myMessageBox::setUpButtons(FXuint opts) {
    yesButton = findButton(this, ID_CLICKED_YES);
    noButton = findButton(this, ID_CLICKED_NO);
    hotKeys.takeOver(this);
    // The toolkit gives Yes the initial default in its Yes/No set, so all three settings are moved
    // to No.
    if ((opts & BUTTON_SET_MASK) == MBOX_YES_NO_DEFAULT_NO && noButton) {
        noButton->setInitial(true);
        noButton->setDefault(true);
        noButton->setFocus();
    }
}

// Plain keys only: with Control, Alt or Meta held the key is someone else's.
FXButton* myMessageBox::buttonForKey(const FXEvent* event) const {
    // A box with just one of the two, or neither, leaves Y and N to the dialog.
    if (!yesButton || !noButton) return nullptr;
    // Shift is not tested, so a capital Y or N counts too.
    if (event->state & (CONTROLMASK | ALTMASK | METAMASK)) return nullptr;
    switch (event->code) {
        case KEY_y:
        case KEY_Y:
            return yesButton;
        case KEY_n:
        case KEY_N:
            return noButton;
        default:
            return nullptr;
    }
}

long myMessageBox::onKeyPress(FXObject* sender, FXSelector sel, void* ptr) {
    const FXEvent* event = static_cast<FXEvent*>(ptr);
    if (FXButton* button = buttonForKey(event)) {
        heldKey = static_cast<FXuint>(event->code);
        return hotKeys.press(button, this, ptr);
    }
    return FXDialogBox::onKeyPress(sender, sel, ptr);
}

// Only the release of a Y or N pressed in this box answers it: a key held
// down while the box opened must not pick an answer the user never chose.
long myMessageBox::onKeyRelease(FXObject* sender, FXSelector sel, void* ptr) {
    const FXEvent* event = static_cast<FXEvent*>(ptr);
    FXButton* button = buttonForKey(event);
    if (button && heldKey == static_cast<FXuint>(event->code)) {
        // Cleared before the button acts, so one press can answer only once.
        heldKey = 0;
        return hotKeys.release(button, this, ptr);
    }
    // A release without a matching press is reported as handled, so the dialog never sees it and
    // can't act on it.
    if (button) return 1;
    return FXDialogBox::onKeyRelease(sender, sel, ptr);
}

// Each use defines two overloads. va_start and va_end have to stand in the variadic function
// itself, so showBox gets a va_list and may read it only once. The first overload calls
// owner->getApp() and needs a non-null owner; the second passes a null owner, which makes showBox
// place the box relative to the screen.
#define MESSAGE_BOX_HELPER(name, iconData)                                                               \
    FXuint myMessageBox::name(FXWindow* owner, FXuint opts, const char* caption, const char* message, ...) { \
        va_list args;                                                                                    \
        va_start(args, message);                                                                         \
        FXuint answer = showBox(owner, owner->getApp(), iconData, opts, caption, message, args);          \
        va_end(args);                                                                                    \
        return answer;                                                                                   \
    }                                                                                                    \
    FXuint myMessageBox::name(FXApp* app, FXuint opts, const char* caption, const char* message, ...) {  \
        va_list args;                                                                                    \
        va_start(args, message);                                                                         \
        FXuint answer = showBox(nullptr, app, iconData, opts, caption, message, args);                   \
        va_end(args);                                                                                    \
        return answer;                                                                                   \
    }

MESSAGE_BOX_HELPER(error, FX::erroricon)
MESSAGE_BOX_HELPER(warning, FX::warningicon)
MESSAGE_BOX_HELPER(question, FX::questionicon)
MESSAGE_BOX_HELPER(information, FX::infoicon)
