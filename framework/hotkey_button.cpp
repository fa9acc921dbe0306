// Button hot keys under the "visual_confirmation" option, for the program's
// buttons and for those inside the toolkit's dialogs.
#include "framework/hotkey_button.h"
#include "framework/toolkit_behaviour.h"

FXDEFMAP(myButton) myButtonMap[] = {
    FXMAPFUNC(SEL_KEYPRESS, FXWindow::ID_HOTKEY, myButton::onHotKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, FXWindow::ID_HOTKEY, myButton::onHotKeyRelease),
};
FXIMPLEMENT(myButton, FXButton, myButtonMap, ARRAYNUMBER(myButtonMap))

myButton::myButton(FXComposite* p, const FXString& text, FXIcon* ic, FXObject* tgt, FXSelector sel, FXuint opts,
                   FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXButton(p, text, ic, tgt, sel, opts, x, y, w, h, pl, pr, pt, pb) {}

long myButton::onHotKeyPress(FXObject*, FXSelector, void*) {
    flags &= ~FLAG_TIP;
    if (!visualConfirmation(getApp())) return 1;
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), nullptr);
    if (isEnabled() && !(flags & FLAG_PRESSED)) {
        setState(STATE_DOWN);
        flags |= FLAG_PRESSED;
        flags &= ~FLAG_UPDATE;
    }
    return 1;
}

// A look left pressed by the key is restored in either way, also when the
// option changed while the key was held or the button was disabled meanwhile.
long myButton::onHotKeyRelease(FXObject*, FXSelector, void*) {
    const bool pressedByKey = (flags & FLAG_PRESSED) != 0;
    const bool wasDown = state == STATE_DOWN;
    if (pressedByKey) {
        setState(STATE_UP);
        flags |= FLAG_UPDATE;
        flags &= ~FLAG_PRESSED;
    }
    if (!isEnabled()) return 1;
    const bool answer = visualConfirmation(getApp()) ? pressedByKey && wasDown : true;
    if (answer && target) target->tryHandle(this, FXSEL(SEL_COMMAND, message), reinterpret_cast<void*>(1));
    return 1;
}

FXDEFMAP(toolkitHotKeys) toolkitHotKeysMap[] = {
    FXMAPTYPE(SEL_KEYPRESS, toolkitHotKeys::onKeyPress),
    FXMAPTYPE(SEL_KEYRELEASE, toolkitHotKeys::onKeyRelease),
};
FXIMPLEMENT(toolkitHotKeys, FXObject, toolkitHotKeysMap, ARRAYNUMBER(toolkitHotKeysMap))

namespace {

// The hot key the button's label registered in the table, 0 when none. The
// label keeps its text without the '&', so each of its letters is tried as
// the toolkit would read it after a '&'.
FXHotKey registeredHotKey(FXButton* button, FXAccelTable* table) {
    const FXString text = button->getText();
    for (FXint i = 0; i < text.length(); i++) {
        FXString marked("&");
        marked.append(text[i]);
        const FXHotKey code = parseHotKey(marked);
        if (code && table->targetOfAccel(code) == button) return code;
    }
    return 0;
}

}  // namespace

// A button's label registered its hot key in its dialog's table when it was
// built; the entry is pointed here instead. Were the label changed later, the
// toolkit would register the new key for the button itself again, but the
// toolkit's dialogs keep their buttons' labels.
void toolkitHotKeys::takeOver(FXTopWindow* dialog) {
    if (FXAccelTable* table = dialog->getAccelTable()) takeOverWithin(dialog, table);
}

void toolkitHotKeys::takeOverWithin(FXWindow* within, FXAccelTable* table) {
    for (FXWindow* child = within->getFirst(); child; child = child->getNext()) {
        if (child->isMemberOf(FXMETACLASS(FXButton))) {
            FXButton* button = static_cast<FXButton*>(child);
            if (const FXHotKey code = registeredHotKey(button, table)) {
                const FXSelector index = static_cast<FXSelector>(buttons.size());
                table->addAccel(code, this, FXSEL(SEL_KEYPRESS, index), FXSEL(SEL_KEYRELEASE, index));
                buttons.push_back(button);
            }
        }
        takeOverWithin(child, table);
    }
}

long toolkitHotKeys::press(FXButton* button, FXObject* sender, void* ptr) {
    if (!visualConfirmation(button->getApp())) return 1;
    return button->handle(sender, FXSEL(SEL_KEYPRESS, FXWindow::ID_HOTKEY), ptr);
}

// The toolkit's release restores a look its press gave and then answers; a
// button the key did not press answers at once without visual confirmation.
long toolkitHotKeys::release(FXButton* button, FXObject* sender, void* ptr) {
    if (visualConfirmation(button->getApp()) || button->getState() == STATE_DOWN)
        return button->handle(sender, FXSEL(SEL_KEYRELEASE, FXWindow::ID_HOTKEY), ptr);
    if (button->isEnabled() && button->getTarget())
        button->getTarget()->tryHandle(button, FXSEL(SEL_COMMAND, button->getSelector()), reinterpret_cast<void*>(1));
    return 1;
}

long toolkitHotKeys::onKeyPress(FXObject* sender, FXSelector sel, void* ptr) {
    return press(buttons[FXSELID(sel)], sender, ptr);
}

long toolkitHotKeys::onKeyRelease(FXObject* sender, FXSelector sel, void* ptr) {
    return release(buttons[FXSELID(sel)], sender, ptr);
}
