// The question and answer areas as the main window serves them: undo steps
// from their change notices, the typing style shared by both areas and shown
// on the formatting buttons, undo and redo, case changes, and their pop-ups.
#include "collection/knowledge_manager.h"
#include "collection/online_manager.h"
#include "framework/pointer_menu.h"
#include "editor/text_commands.h"
#include "mainwin/vd_window.h"

// The area that has the keyboard focus, the question's first; null when neither.
myText* vd_window::focusedTextArea() const {
    if (questionArea->hasFocus()) return questionArea;
    if (answerArea->hasFocus()) return answerArea;
    return nullptr;
}

long vd_window::onTextChange(FXObject* sender, FXSelector sel, void* ptr) {
    recordTextChange(static_cast<myText*>(sender), FXSELTYPE(sel), static_cast<myTextChange*>(ptr));
    return 1;
}

long vd_window::onCmdClearUndo(FXObject* sender, FXSelector, void*) {
    myText* area = sender == answerArea ? answerArea : questionArea;
    area->undoList.clear();
    area->undoList.mark();
    return 1;
}

// The pending flag of a style in an area, and the top-bar button showing it.
static bool& pendingFlag(myText* area, FXuint style) {
    if (style == MT_BOLD) return area->pendingBold;
    if (style == MT_UNDERLINE) return area->pendingUnderline;
    return area->pendingStrikeout;
}

FXButton* vd_window::styleButton(FXuint style) const {
    return formatButtons[style == MT_BOLD ? 1 : style == MT_UNDERLINE ? 2 : 3];
}

static FXuint styleOf(FXSelector id) {
    switch (id) {
    case vd_window::ID_BOLD_SWITCH:
    case vd_window::ID_TURN_BOLD: return MT_BOLD;
    case vd_window::ID_UNDERLINE_SWITCH:
    case vd_window::ID_TURN_UNDERLINE: return MT_UNDERLINE;
    }
    return MT_STRIKEOUT;
}

// An area reports that the typing style changed with the cursor.
long vd_window::onStyleSwitch(FXObject*, FXSelector sel, void*) {
    FXuint style = styleOf(FXSELID(sel));
    FXButton* button = styleButton(style);
    bool on = button->getState() != STATE_ENGAGED;
    button->setState(on ? STATE_ENGAGED : STATE_UP);
    pendingFlag(questionArea, style) = on;
    pendingFlag(answerArea, style) = on;
    return 1;
}

// The user turns a style on or off: the typing style of both areas, and the
// selection of the area that has one.
long vd_window::onTurnStyle(FXObject*, FXSelector sel, void*) {
    FXuint style = styleOf(FXSELID(sel));
    bool on = !pendingFlag(questionArea, style);
    pendingFlag(questionArea, style) = on;
    pendingFlag(answerArea, style) = on;
    myText* area = selectingArea();
    if (area && on)
        area->setStyleBits(style);
    else if (area)
        area->clearStyleBits(style);
    styleButton(style)->setState(on ? STATE_ENGAGED : STATE_UP);
    return 1;
}

long vd_window::onColorSwitch(FXObject*, FXSelector, void* ptr) {
    FXButton* button = formatButtons[4];
    if (questionArea->pendingColour) {
        button->setBackColor(getApp()->getBaseColor());
        button->setState(STATE_UP);
        questionArea->pendingColour = answerArea->pendingColour = false;
    } else {
        if (ptr) button->setBackColor(static_cast<FXColor>(reinterpret_cast<FXuval>(ptr)));
        button->setState(STATE_ENGAGED);
        questionArea->pendingColour = answerArea->pendingColour = true;
    }
    return 1;
}

long vd_window::onColorSwitchButton(FXObject*, FXSelector, void* ptr) {
    formatButtons[4]->setBackColor(static_cast<FXColor>(reinterpret_cast<FXuval>(ptr)));
    return 1;
}

long vd_window::onCmdUndoRedo(FXObject*, FXSelector sel, void*) {
    myText* area = focusedTextArea();
    if (!area) return 1;
    if (FXSELID(sel) == ID_UNDO)
        area->undoList.undo();
    else
        area->undoList.redo();
    return 1;
}

// The area whose selection the user made last: the owner of the primary
// selection, the question's first; null when neither owns it.
myText* vd_window::selectingArea() const {
    if (questionArea->hasSelection()) return questionArea;
    if (answerArea->hasSelection()) return answerArea;
    return nullptr;
}

long vd_window::onCmdChangeCase(FXObject* sender, FXSelector sel, void*) {
    myText* area = questionArea->hasSelection() ? questionArea : answerArea;
    area->handle(sender, FXSEL(SEL_COMMAND, FXSELID(sel) == ID_UPPERCASE ? FXText::ID_UPPER_CASE : FXText::ID_LOWER_CASE),
                 nullptr);
    return 1;
}

long vd_window::onCmdSwitchFocus(FXObject*, FXSelector, void*) {
    FXWindow* windows[3] = {searchResults, openKnowledgeManager, openOnlineManager};
    for (FXWindow* w : windows)
        if (w) {
            w->setFocus();
            break;
        }
    return 1;
}

long vd_window::onAreaRightRelease(FXObject* sender, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    popUpAtPointer(sender == answerArea ? answerPopup : questionPopup, event);
    return 1;
}
