// The text fields' edit menu of the shared dialogs.
#include "framework/field_menu.h"
#include "framework/dialog_icons.h"
#include "framework/language.h"
#include "framework/pointer_menu.h"

// Builds a temporary edit menu for a text field, whose entries send their commands straight to
// that field. The icons are made once by the holder and only lent to each menu, so the holder must
// outlive it.
fieldMenuIcons::fieldMenuIcons(FXApp* app)
    : cut(new FXXPMIcon(app, cutIconXpm)), copy(new FXXPMIcon(app, copyIconXpm)),
      paste(new FXXPMIcon(app, pasteIconXpm)) {}

fieldMenuIcons::~fieldMenuIcons() {
    delete cut;
    delete copy;
    delete paste;
}

void popUpFieldMenu(FXWindow* owner, FXTextField* field, const FXEvent* event, const fieldMenuIcons& icons) {
    if (event->moved) return;
    // The pane lives on the stack, so it must be done with before this function returns;
    // popUpAtPointer runs it until it closes.
    FXMenuPane menu(owner);
    newPopupCommand(&menu, langText("Cut\tCtrl+X", "Wytnij\tCtrl+X"), icons.cut, field, FXTextField::ID_CUT_SEL);
    newPopupCommand(&menu, langText("Copy\tCtrl+C", "Kopiuj\tCtrl+C"), icons.copy, field, FXTextField::ID_COPY_SEL);
    newPopupCommand(&menu, langText("Paste\tCtrl+V", "Wklej\tCtrl+V"), icons.paste, field, FXTextField::ID_PASTE_SEL);
    newPopupCommand(&menu, langText("Select All\tCtrl+A", "Zaznacz wszystko\tCtrl+A"), NULL, field,
                    FXTextField::ID_SELECT_ALL);
    popUpAtPointer(&menu, event);
}
