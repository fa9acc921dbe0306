// The main window's keys: arrow keys moving the focus in the button column,
// the hidden answer's letters typed, the user's shortcuts for grades and
// commands, Return's default action, and the guard against a grade key held
// down.
#include "mainwin/vd_window.h"
#include "collection/knowledge_manager.h"
#include "framework/app.h"
#include "framework/button_push.h"
#include "framework/shortcuts.h"
#include "mainwin/key_dispatch.h"
#include <fxkeys.h>

// The widget of a focus place.
FXWindow* vd_window::focusPlaceWidget(focusPlace place) const {
    if (place >= FOCUS_GRADE_0 && place <= 5) return gradeButtons[place];
    switch (place) {
    case FOCUS_QUESTION: return questionArea;
    case FOCUS_ANSWER: return answerArea;
    case FOCUS_STOP: return stopButton;
    case FOCUS_HINT: return hintButton;
    case FOCUS_OK: return okButton;
    default: return nullptr;
    }
}

focusPlace vd_window::focusPlaceOf(FXObject* sender) const {
    for (int p = 0; p < FOCUS_PLACES; p++)
        if (focusPlaceWidget(static_cast<focusPlace>(p)) == sender) return static_cast<focusPlace>(p);
    return FOCUS_NONE;
}

focusChoices vd_window::focusChoicesNow() const {
    focusChoices c;
    for (int g = 0; g < 6; g++) c.available[g] = gradeButtons[g]->shown();
    c.available[FOCUS_QUESTION] = questionArea->isEditable();
    c.available[FOCUS_ANSWER] = answerArea->isEditable();
    c.available[FOCUS_STOP] = stopButton->shown();
    c.available[FOCUS_HINT] = hintButton->shown();
    c.available[FOCUS_OK] = okButton->shown() && okButton->isEnabled();
    return c;
}

// A button pressed for the key: shown pushed until the key's release fires
// it with visual confirmation, else its command at once.
long vd_window::pressForKey(FXButton* button, FXSelector command, bool right, FXEvent* event) {
    if (theApp->visual_confirmation) {
        keyPressedButton = button;
        keyPressedRight = right;
        button->handle(this, FXSEL(right ? SEL_RIGHTBUTTONPRESS : SEL_LEFTBUTTONPRESS, 0), event);
        return 1;
    }
    handle(button, FXSEL(right ? SEL_RIGHTBUTTONRELEASE : SEL_COMMAND, command), right ? event : nullptr);
    return 1;
}

long vd_window::onKeyRelease(FXObject* sender, FXSelector sel, void* ptr) {
    // The window's own release goes the toolkit's way first (the focused
    // widget, which may be a button that acts on the release).
    if (FXSELID(sel) == 0 && mainWindowServices::onKeyRelease(sender, sel, ptr)) return 1;
    if (!keyPressedButton) return 0;
    FXButton* button = keyPressedButton;
    keyPressedButton = nullptr;
    button->handle(this, FXSEL(keyPressedRight ? SEL_RIGHTBUTTONRELEASE : SEL_LEFTBUTTONRELEASE, 0), ptr);
    // A hint that revealed the whole answer hid Hint and moved the focus on.
    if (preHintFocus && button == hintButton && hintButton->shown()) preHintFocus->setFocus();
    preHintFocus = nullptr;
    return 1;
}

long vd_window::onGradeKeyPress(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    if (event->code == KEY_Return || event->code == KEY_KP_Enter || event->code == KEY_space) {
        int g = FXSELID(sel) - ID_GRADE_0;
        if (gradeKeyRepeated(&gradeKeyLastPress[g], monotonicNanoseconds())) return 1;
    }
    return onKeyPress(sender, sel, ptr);
}

long vd_window::onWindowKeyPress(FXObject* sender, FXSelector sel, void* ptr) {
    if (mainWindowServices::onKeyPress(sender, sel, ptr)) return 1;
    return onKeyPress(this, sel, ptr);
}

// Return and keypad Enter when no editable area has the focus: OK, else the
// first mode button shown.
long vd_window::defaultKeyAction(FXEvent* event) {
    if (event->code != KEY_Return && event->code != KEY_KP_Enter) return 0;
    myText* areas[2] = {questionArea, answerArea};
    for (myText* area : areas)
        if (area->hasFocus() && area->isEditable()) return 0;
    if (okButton->shown() && okButton->isEnabled()) return pressForKey(okButton, ID_OK, false, event);
    if (reviewButton->shown()) return pressForKey(reviewButton, ID_REVIEW, false, event);
    if (newButton->shown()) return pressForKey(newButton, ID_NEW, false, event);
    if (inputButton->shown()) return pressForKey(inputButton, ID_INPUT, false, event);
    return 0;
}

// Shortcut 17: leave editing, or stop what runs.
long vd_window::turnOffKey(FXObject* sender, FXEvent* event) {
    bool editing = questionArea->isEditable();
    unsigned char mode = screenMode;
    if (editing && (sender == questionArea || sender == answerArea || sender == this)) {
        if (mode == SCREEN_REVIEW || mode == SCREEN_NEW || mode == SCREEN_FORCE) {
            if (currentElem)
                saveEditedItem(currentElem, false);
            else if (currentElq)
                saveEditedQueueItem(currentElq, false);
            onCmdSaveEdit(this, FXSEL(SEL_COMMAND, ID_SAVE_EDIT), nullptr);
            return 1;
        }
        if (mode == SCREEN_INPUT && event->code == KEY_Escape && stopButton->shown())
            return pressForKey(stopButton, ID_STOP, false, event);
    }
    bool stays = mode == SCREEN_FIND || mode == SCREEN_SHOWN || mode == SCREEN_EDIT || mode == SCREEN_BROWSE ||
                 mode == SCREEN_PUBLISH;
    if (editing && !stays) return defaultKeyAction(event);
    if (stopButton->shown()) return pressForKey(stopButton, ID_STOP, false, event);
    if (mode == SCREEN_IDLE) return 1;
    if (mode == SCREEN_BROWSE && openKnowledgeManager)
        openKnowledgeManager->handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    else
        handle(this, FXSEL(SEL_COMMAND, ID_STOP), nullptr);
    return 1;
}

// A mode button's shortcut: its button when shown; hidden, its command only
// with Control or Alt held.
long vd_window::modeKey(FXButton* button, FXSelector command, bool right, FXEvent* event) {
    if (button->shown()) return pressForKey(button, command, right, event);
    if (!(event->state & (CONTROLMASK | ALTMASK))) return defaultKeyAction(event);
    handle(button, FXSEL(right ? SEL_RIGHTBUTTONRELEASE : SEL_COMMAND, command), right ? event : nullptr);
    return 1;
}

long vd_window::onKeyPress(FXObject* sender, FXSelector, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    bool back = event->code == KEY_Left || event->code == KEY_Up || event->code == KEY_KP_Left || event->code == KEY_KP_Up;
    bool forward = event->code == KEY_Right || event->code == KEY_Down || event->code == KEY_KP_Right ||
                   event->code == KEY_KP_Down;
    focusPlace from = focusPlaceOf(sender);
    if ((back || forward) && from != FOCUS_QUESTION && from != FOCUS_ANSWER) {
        focusPlace to = arrowTarget(from, back, focusChoicesNow());
        if (to != FOCUS_NONE) {
            focusPlaceWidget(to)->setFocus();
            return 1;
        }
    }
    bool control = event->state & CONTROLMASK, alt = event->state & ALTMASK;
    // While the answer is hidden, its letters typed reveal it; a question
    // being edited takes its own keys.
    if (!answerShown && !control) {
        if (sender == questionArea && questionArea->isEditable()) return 0;
        if (checkTypedAnswer(event->text)) return 1;
    }
    int d = theApp->shortCuts->find(shortcutCodeOf(event->code, event->state));
    if (!d) return defaultKeyAction(event);
    if (d <= 12) {
        int g = d <= 6 ? d - 1 : d - 7;
        // Keys typed into an item being edited are its text.
        bool typing = questionArea->isEditable() && (questionArea->hasFocus() || answerArea->hasFocus());
        if (typing && !control && !alt) return 0;
        if (!gradeButtons[g]->shown()) return 0;
        return pressForKey(gradeButtons[g], ID_GRADE_0 + g, false, event);
    }
    switch (d) {
    case 13:
    case 14:
        if (okButton->shown() && okButton->isEnabled() && okButton->getText() == "OK" && screenMode != SCREEN_INPUT &&
            screenMode != SCREEN_PUBLISH)
            return pressForKey(okButton, ID_OK, false, event);
        break;
    case 15:
    case 16:
        if (questionArea->isEditable()) break;
        if (hintButton->shown()) {
            if (theApp->visual_confirmation) preHintFocus = focusedTextArea();
            return pressForKey(hintButton, ID_HINT, false, event);
        }
        if (screenMode == SCREEN_NEW) {
            handle(this, FXSEL(SEL_COMMAND, ID_HINT), nullptr);
            return 1;
        }
        break;
    case 17: return turnOffKey(sender, event);
    case 18:
    case 19: return modeKey(reviewButton, ID_REVIEW, false, event);
    case 20: return modeKey(reviewButton, ID_REVIEW, true, event);
    case 21:
    case 22: return modeKey(inputButton, ID_INPUT, false, event);
    case 23: return modeKey(inputButton, ID_INPUT, true, event);
    case 24:
    case 25: return modeKey(newButton, ID_NEW, false, event);
    case 26: return modeKey(newButton, ID_NEW, true, event);
    case 27:
    case 28: return modeKey(forceButton, ID_FORCE, false, event);
    case 29: return modeKey(forceButton, ID_FORCE, true, event);
    case 30:
    case 31: handle(this, FXSEL(SEL_COMMAND, d == 30 ? ID_PLAY_QUESTION_SOUND : ID_PLAY_ANSWER_SOUND), nullptr); return 1;
    case 51: questionArea->handle(this, FXSEL(SEL_COMMAND, myText::ID_CLOZE), nullptr); return 1;
    case 61:
    case 62:
        if (!questionArea->isEditable()) return 0;
        handle(this, FXSEL(SEL_COMMAND, d == 61 ? ID_TURN_COLOR : ID_WEB_LINK), nullptr);
        return 1;
    }
    return defaultKeyAction(event);
}
