// The text/background colour dialog.
#include "editor/backcolor_dialog22.h"

#include "editor/color_choice.h"
#include "editor/color_dialog_row.h"
#include "framework/language.h"

// Lets one colour dialog serve two modes, each with its own last colour in the registry. The
// constructor restores the stored mode and hands it to applyMode, which loads that mode's colour
// and title; a change of the list takes the same path. Only the destructor writes, so just the
// mode current at closing has its colour stored.
FXDEFMAP(backcolor_dialog22) backcolor_dialog22Map[] = {
    FXMAPFUNC(SEL_COMMAND, backcolor_dialog22::ID_MODE, backcolor_dialog22::onCmdMode),
};

FXIMPLEMENT(backcolor_dialog22, myColorDialog, backcolor_dialog22Map, ARRAYNUMBER(backcolor_dialog22Map))

backcolor_dialog22::backcolor_dialog22(FXWindow* owner)
    : myColorDialog(owner, langText("Text/Background Color", "Kolor tekstu/tła")) {
    const char* const items[] = {langText("font", "czcionki"), langText("background", "tła"), nullptr};
    modeList = addSetColorForList(colorbox->acceptButton(), this, ID_MODE, items);
    int mode = storedColorMode(getApp()->reg().readIntEntry("BackColorDialog", "backcolor_mode", COLOR_MODE_FONT));
    modeList->setCurrentItem(mode);
    // setCurrentItem sends no command by default, so the mode is applied directly.
    applyMode(mode);
}

backcolor_dialog22::~backcolor_dialog22() {
    FXRegistry& reg = getApp()->reg();
    // The list is a child window, deleted later by the base destructor, so it can still be read.
    int mode = modeList->getCurrentItem();
    reg.writeIntEntry("BackColorDialog", "backcolor_mode", mode);
    reg.writeColorEntry("SETTINGS", lastChosenColorKey(mode), getRGBA());
}

void backcolor_dialog22::applyMode(int mode) {
    setRGBA(lastChosenColor(getApp()->reg(), mode));
    setTitle(mode == COLOR_MODE_BACKGROUND ? langText("Background Color", "Kolor tła")
                                           : langText("Font Color", "Kolor czcionki"));
}

long backcolor_dialog22::onCmdMode(FXObject*, FXSelector, void*) {
    applyMode(modeList->getCurrentItem());
    return 1;
}
