// The duplicate prompt of New mode and of storing typed items.
#include "mainwin/duplicate_box.h"
#include "framework/dialog_icons.h"
#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "framework/main_window_services.h"
#include "framework/pointer_menu.h"
#include "framework/text_utils.h"
#include "mainwin/review_icons.h"

// Asks what to do with a new item whose question is already stored, and hands the choice back as
// the modal result. The constructor builds the message, the read-only answer and four buttons;
// each button's handler passes its own id to finish, which ends the modal loop. Nothing is added,
// replaced or deleted here. The answer can be copied through a pop-up menu, and the destructor
// passes copied text to the main window so that it outlives the dialog.
FXDEFMAP(duplicateBox) duplicateBoxMap[] = {
    FXMAPFUNC(SEL_COMMAND, duplicateBox::ID_ADD, duplicateBox::onClickedAdd),
    FXMAPFUNC(SEL_COMMAND, duplicateBox::ID_DISCARD, duplicateBox::onClickedDiscard),
    FXMAPFUNC(SEL_COMMAND, duplicateBox::ID_REPLACE, duplicateBox::onClickedReplace),
    FXMAPFUNC(SEL_COMMAND, duplicateBox::ID_EDIT, duplicateBox::onClickedEdit),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, duplicateBox::ID_ANSWER, duplicateBox::onAnswerMenu),
};

FXIMPLEMENT(duplicateBox, FXDialogBox, duplicateBoxMap, ARRAYNUMBER(duplicateBoxMap))

duplicateBox::duplicateBox(FXWindow* owner, const FXString& title, FXuint opts, FXint x, FXint y, FXint w, FXint h,
                           FXint marginLeft, FXint marginRight, FXint marginTop, FXint marginBottom, FXint hSpacing,
                           FXint vSpacing, const FXString& existingAnswer, FXbool sameCategory,
                           const FXString& categoryName)
    : FXDialogBox(owner, title, opts, x, y, w, h, marginLeft, marginRight, marginTop, marginBottom, hSpacing,
                  vSpacing) {
    FXVerticalFrame* body = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 8, 8, 8, 8);
    // Only the text for another category has a %s, so categoryName is left unused when
    // sameCategory is true.
    FXString message =
        sameCategory
            ? FXString(langText("There is already an element in your database, in the same category, that has exactly "
                                "the same question.\nThe duplicate that is already in the learning process has the "
                                "following answer:",
                                "W bazie istnieje już element, w tej samej kategorii, który ma dokładnie takie "
                                "pytanie.\nOdpowiedź duplikatu już istniejącego w bazie to:"))
            : FXStringFormat(langText("There is already an element in your database, but in another category (%s), "
                                      "that has exactly the same question.\nThe duplicate that is already in the "
                                      "learning process has the following answer:",
                                      "W bazie istnieje już element, który ma dokładnie takie pytanie, ale jest w "
                                      "innej kategorii (%s).\nOdpowiedź duplikatu już istniejącego w bazie to:"),
                             categoryName.text());
    // In a FOX label an ampersand marks a hot key and a tab ends the caption. The message can
    // contain a category name, so it goes through literalLabel before it becomes a label.
    new FXLabel(body, literalLabel(message), nullptr, JUSTIFY_LEFT | LAYOUT_FILL_X);
    FXHorizontalFrame* frame =
        new FXHorizontalFrame(body, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    // The text area reports to the dialog as ID_ANSWER, which is how a right click gets to
    // onAnswerMenu. The height is fixed at 90 pixels, so a long answer scrolls and does not
    // stretch the dialog; read-only text can still be selected and copied.
    answerText = new FXText(frame, this, ID_ANSWER,
                            TEXT_WORDWRAP | TEXT_READONLY | LAYOUT_FILL_X | LAYOUT_FILL_Y | LAYOUT_FIX_HEIGHT, 0, 0,
                            0, 90);
    answerText->setText(existingAnswer);
    questionIcon = new FXXPMIcon(getApp(), questionXpm);
    FXHorizontalFrame* question = new FXHorizontalFrame(body, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 6, 2);
    new FXLabel(question, FXString::null, questionIcon, LAYOUT_CENTER_Y);
    new FXLabel(question, langText("What shall I do with the new element?", "Co zrobić z nowym elementem?"), nullptr,
                LAYOUT_CENTER_Y);
    FXHorizontalFrame* buttons = new FXHorizontalFrame(body, LAYOUT_CENTER_X | PACK_UNIFORM_WIDTH);
    const FXuint look = BUTTON_NORMAL | LAYOUT_CENTER_Y;
    new myButton(buttons, langText("&Add\tAdd this element\t@", "&Dodaj\tDodaj ten element.\t@"), nullptr, this,
                 ID_ADD, look, 0, 0, 0, 0, 12, 12);
    // Edit is the default and initial button and gets the focus at the end of the constructor, so
    // pressing Enter straight away chooses it.
    FXButton* edit = new myButton(buttons, langText("&Edit\tEdit this element\t@", "&Edytuj\tEdytuj ten element.\t@"),
                                  nullptr, this, ID_EDIT, look | BUTTON_DEFAULT | BUTTON_INITIAL, 0, 0, 0, 0, 12, 12);
    new myButton(buttons, langText("&Discard\tDelete this element\t@", "&Pomiń\tNie dodawaj elementu.\t@"), nullptr,
                 this, ID_DISCARD, look, 0, 0, 0, 0, 12, 12);
    new myButton(buttons,
                 langText("&Replace\tDelete old element and add the new one\t@",
                          "&Zamień\tKasuje stary element w bazie i dodaje ten.\t@"),
                 nullptr, this, ID_REPLACE, look, 0, 0, 0, 0, 12, 12);
    copyIcon = new FXXPMIcon(getApp(), copyIconXpm);
    edit->setFocus();
}

// The clipboard text has to be fetched in this body, while answerText still exists; the base class
// destructor deletes the child widgets after it. A zero id means the window was never created, so
// it cannot own the clipboard. When there is no main window the text is not handed over.
duplicateBox::~duplicateBox() {
    // An answer copied here stays pasteable once the dialog is gone.
    if (answerText->id() && answerText->hasClipboard()) {
        FXString copied;
        if (answerText->getDNDData(FROM_CLIPBOARD, stringType, copied) && mainWindow)
            mainWindow->keepClipboardText(copied);
    }
    // A FOX pop-up is a child of the root window and not of its owner, so it does not go with the
    // dialog's widgets. It is null if the menu was never opened, which delete accepts. It goes
    // before copyIcon, which its entry shows.
    delete answerMenu;
    delete questionIcon;
    delete copyIcon;
}

// Makes the dialog's execute return the given id, for example 64 for Replace, and takes the window
// off the screen. The dialog object stays alive, and deleting it is left to the caller.
long duplicateBox::finish(FXuint result) {
    getApp()->stopModal(this, result);
    hide();
    return 1;
}

long duplicateBox::onClickedAdd(FXObject*, FXSelector, void*) {
    return finish(ID_ADD);
}

long duplicateBox::onClickedDiscard(FXObject*, FXSelector, void*) {
    return finish(ID_DISCARD);
}

long duplicateBox::onClickedReplace(FXObject*, FXSelector, void*) {
    return finish(ID_REPLACE);
}

long duplicateBox::onClickedEdit(FXObject*, FXSelector, void*) {
    return finish(ID_EDIT);
}

long duplicateBox::onAnswerMenu(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    // In a FOX text area, dragging with the right button scrolls, so a release after movement ends
    // a scroll and must not open the menu.
    if (event->moved) return 1;
    // Built at the first right click and reused for later ones.
    if (!answerMenu) {
        answerMenu = new FXMenuPane(this);
        // The command goes directly to the text area, whose own update handler greys the entry
        // while nothing is selected.
        new FXMenuCommand(answerMenu, langText("Copy\tCtrl+C", "Kopiuj\tCtrl+C"), copyIcon, answerText,
                          FXText::ID_COPY_SEL);
    }
    popUpAtPointer(answerMenu, event);
    return 1;
}
