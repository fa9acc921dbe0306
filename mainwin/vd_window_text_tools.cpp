// The text areas' tools of the top bar and the Edit menu: colouring text or
// its background, inserting or changing a web link, and inserting a special
// character.
#include "editor/backcolor_dialog22.h"
#include "editor/character_picker.h"
#include "editor/color_choice.h"
#include "framework/link_dialog.h"
#include "mainwin/vd_window.h"

// Acts as a toggle. With a colour pending it clears the colour bits of the selecting area, or of
// the question's when nothing is selected; otherwise it asks for a colour and applies it. Both
// ways end with ID_COLOR_SWITCH, which flips pendingColour in both areas and updates the button,
// so the flag is not changed here.
long vd_window::onCmdTurnColor(FXObject*, FXSelector, void*) {
    if (questionArea->pendingColour) {
        myText* area = selectingArea() ? selectingArea() : questionArea;
        area->clearStyleBits(MT_INDEX_MASK);
        handle(this, FXSEL(SEL_COMMAND, ID_COLOR_SWITCH), nullptr);
        return 1;
    }
    backcolor_dialog22 dialog(this);
    if (!dialog.execute(PLACEMENT_CURSOR)) return 1;
    FXColor colour = dialog.getRGBA();
    bool background = dialog.modeList->getCurrentItem() == COLOR_MODE_BACKGROUND;
    if (myText* selecting = selectingArea()) {
        selecting->colorSelection(colour, !background);
    } else {
        // The area of the typing style: the one that has the focus, the
        // question's first, else the one focused last.
        myText* area = focusedTextArea();
        if (!area) area = focusedArea == 2 ? answerArea : questionArea;
        area->lastStyleIndex = background ? area->newBackColorStyle(colour, true) : area->newForeColorStyle(colour, true);
    }
    // The colour travels as the message's pointer argument; onColorSwitch paints the button with
    // it and leaves the button's colour alone when it is null.
    handle(this, FXSEL(SEL_COMMAND, ID_COLOR_SWITCH), reinterpret_cast<void*>(static_cast<FXuval>(colour)));
    return 1;
}

long vd_window::onUpdTurnColor(FXObject* sender, FXSelector, void*) {
    FXButton* button = formatButtons[4];
    // While the button is up its back colour follows the window's, so a colour left over from an
    // earlier choice disappears.
    if (button->getState() == STATE_UP && button->getBackColor() != getBackColor()) button->setBackColor(getBackColor());
    sender->handle(this, FXSEL(SEL_COMMAND, ID_ENABLE), nullptr);
    return 1;
}

long vd_window::onCmdWebLink(FXObject*, FXSelector, void*) {
    myText* area = answerArea->hasFocus() ? answerArea : questionArea->hasFocus() ? questionArea : nullptr;
    if (!area) return 1;
    FXString name, target;
    bool editing = area->getLinkAtCursor(name, target);
    // The selection is read before the dialog opens, because the replacement below needs these
    // positions afterwards.
    FXint start = area->getSelStartPos(), end = area->getSelEndPos();
    if (!editing) {
        name = area->getSelectedText();
        target = FXString();
    }
    linkDialog dialog(this, name, target);
    if (!dialog.execute(PLACEMENT_CURSOR)) return 1;
    dialog.getLink(name, target);
    // A link needs both a name and a target; with either one empty the text stays as it was.
    if (name.empty() || target.empty()) return 1;
    if (editing) {
        area->updateWebLink(name, target);
        return 1;
    }
    // The link replaces the selection: with start 10 and end 14, four characters are removed and
    // the cursor is put at 10 before the link is inserted.
    if (end > start) {
        area->removeText(start, end - start, TRUE);
        area->setCursorPos(start);
    }
    area->insertWebLink(name, target);
    return 1;
}

long vd_window::onCmdCharacterPicker(FXObject*, FXSelector, void*) {
    myText* area = focusedArea == 2 ? answerArea : questionArea;
    characterPicker picker(this, area->getFont(), area == answerArea);
    if (picker.execute(PLACEMENT_CURSOR)) {
        // Inserted without a change notice: no undo step of its own.
        FXString chosen = picker.chosenText();
        area->insertText(area->getCursorPos(), chosen, FALSE);
        // FXString lengths and FXText positions both count bytes, so a character of two UTF-8
        // bytes counts as 2 here.
        area->setCursorPos(area->getCursorPos() + chosen.length());
    }
    area->setFocus();
    return 1;
}

// The question area's editable state decides for both areas, even when the answer area would
// receive the character.
long vd_window::onUpdCharacterPicker(FXObject* sender, FXSelector, void*) {
    sender->handle(this, FXSEL(SEL_COMMAND, questionArea->isEditable() ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}
