// The right-clickable button: the stock button's press and release rules,
// repeated for the right mouse button and for Shift with the activation key.
#include "framework/button_push.h"

#include <fxkeys.h>

// Messages not listed here fall through to myButton, so the left button and the key press keep its
// handling.
FXDEFMAP(buttonVariableVisualPush) buttonVariableVisualPushMap[] = {
    FXMAPFUNC(SEL_KEYRELEASE, 0, buttonVariableVisualPush::onKeyRelease),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, buttonVariableVisualPush::onRightBtnPress),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, 0, buttonVariableVisualPush::onRightBtnRelease),
};

FXIMPLEMENT(buttonVariableVisualPush, myButton, buttonVariableVisualPushMap, ARRAYNUMBER(buttonVariableVisualPushMap))

buttonVariableVisualPush::buttonVariableVisualPush(FXComposite* p, const FXString& text, FXIcon* ic, FXObject* tgt,
                                                   FXSelector sel, FXuint opts, FXint x, FXint y, FXint w, FXint h,
                                                   FXint pl, FXint pr, FXint pt, FXint pb)
    : myButton(p, text, ic, tgt, sel, opts, x, y, w, h, pl, pr, pt, pb) {}

long buttonVariableVisualPush::onRightBtnPress(FXObject*, FXSelector, void* ptr) {
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    flags &= ~FLAG_TIP;
    // A press while the button is already held is passed over, so the grab is taken once per hold.
    if (isEnabled() && !(flags & FLAG_PRESSED)) {
        grab();
        if (state != STATE_ENGAGED) setState(STATE_DOWN);
        flags |= FLAG_PRESSED;
        // With FLAG_UPDATE clear, the target's GUI updates leave the button alone while it is
        // held; both release handlers set the flag again.
        flags &= ~FLAG_UPDATE;
        return 1;
    }
    return 0;
}

long buttonVariableVisualPush::onRightBtnRelease(FXObject*, FXSelector, void*) {
    // The pointer may have left the button after the press: then it popped up
    // and the release is no click.
    bool click = state == STATE_DOWN;
    if (isEnabled() && (flags & FLAG_PRESSED)) {
        ungrab();
        flags |= FLAG_UPDATE;
        flags &= ~FLAG_PRESSED;
        if (state != STATE_ENGAGED) setState(STATE_UP);
        // The press is fully undone before the target hears of it, since its handler may run a
        // modal dialog. If the button is engaged at the release, click is false and nothing is
        // sent.
        if (click && target) target->tryHandle(this, FXSEL(SEL_RIGHTBUTTONRELEASE, message), (void*)(FXuval)1);
        return 1;
    }
    return 0;
}

long buttonVariableVisualPush::onKeyRelease(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    bool click = state == STATE_DOWN;
    if (isEnabled() && (flags & FLAG_PRESSED)) {
        // The target may take the raw key release first; a nonzero answer ends the handling here
        // and no command follows.
        if (target && target->tryHandle(this, FXSEL(SEL_KEYRELEASE, message), ptr)) return 1;
        bool activation = event->code == KEY_space || event->code == KEY_KP_Space ||
                          (isDefault() && (event->code == KEY_Return || event->code == KEY_KP_Enter));
        if (activation) {
            if (state != STATE_ENGAGED) setState(STATE_UP);
            flags |= FLAG_UPDATE;
            flags &= ~FLAG_PRESSED;
            // Shift counts as it stands at the release: held while Space goes down but let go
            // before Space comes up, it gives SEL_COMMAND.
            FXuint type = (event->state & SHIFTMASK) ? SEL_RIGHTBUTTONRELEASE : SEL_COMMAND;
            if (click && target) target->tryHandle(this, FXSEL(type, message), (void*)(FXuval)1);
            return 1;
        }
    }
    return 0;
}
