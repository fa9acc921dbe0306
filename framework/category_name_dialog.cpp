// The category name dialog: both forms, the remembered choice and the check
// that a name was typed.
#include "framework/category_name_dialog.h"

#include "framework/button_row.h"
#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "framework/message_box.h"

// The Accept button and Enter in the name field both send ID_ACCEPT, so the check in onCmdAccept
// covers both; ID_CANCEL is not listed and goes to FXDialogBox.
FXDEFMAP(editCategoryName) editCategoryNameMap[] = {
    FXMAPFUNC(SEL_COMMAND, editCategoryName::ID_MODE, editCategoryName::onCmdMode),
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_ACCEPT, editCategoryName::onCmdAccept),
};

FXIMPLEMENT(editCategoryName, FXDialogBox, editCategoryNameMap, ARRAYNUMBER(editCategoryNameMap))

namespace {

const char* const SETTINGS = "SETTINGS";
const char* const MODE_KEY = "edit_cat_name_dialog_mode";  // the last choice between subcategory and main category

}  // namespace

// A null parentName leaves modeList null. The list is made before the common part because the
// packer places children in order, and the name frame fills what is left.
editCategoryName::editCategoryName(FXWindow* owner, const char* parentName)
    : FXDialogBox(owner, langText("New Category Name", "Nazwa nowej kategorii"), DECOR_TITLE | DECOR_BORDER, 0, 0, 0,
                  0, 1, 1, 1, 1, 0, 1),
      acceptButton(NULL), cancelButton(NULL), nameField(NULL), modeList(NULL) {
    if (parentName) {
        modeList = new FXComboBox(this, 1, this, ID_MODE, COMBOBOX_STATIC | FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X,
                                  0, 0, 0, 0, 2, 2, 2, 2);
        FXString sub;
        sub.format(langText("Create subcategory of \"%s\"", "Stwórz podkategorię kategorii \"%s\""), parentName);
        modeList->appendItem(sub);
        modeList->appendItem(langText("Create main category", "Stwórz główną kategorię"));
        modeList->setNumVisible(2);
        // Only a stored 1 moves the choice; a missing entry or another number leaves the first
        // item, the subcategory.
        if (getApp()->reg().readIntEntry(SETTINGS, MODE_KEY, 0) == 1) modeList->setCurrentItem(1);
    }
    buildCommonPart();
}

// An FXString picks this form; a string literal or char pointer picks the new-name form and is
// taken as the parent's name.
editCategoryName::editCategoryName(FXWindow* owner, const FXString& name)
    : FXDialogBox(owner, langText("Category Name Edit", "Edycja nazwy kategorii"), DECOR_TITLE | DECOR_BORDER, 0, 0,
                  0, 0, 1, 1, 1, 1, 0, 1),
      acceptButton(NULL), cancelButton(NULL), nameField(NULL), modeList(NULL) {
    buildCommonPart();
    nameField->setText(name);
}

void editCategoryName::buildCommonPart() {
    // LAYOUT_RESERVED_1 lets the row be reversed in its create(). In the order added, Accept
    // stands at the right edge with Cancel to its left.
    FXHorizontalFrame* buttons =
        new myHorizontalFrame(this, LAYOUT_RESERVED_1 | LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X | PACK_UNIFORM_WIDTH);
    acceptButton = new myButton(buttons, langText("&Accept", "OK"), NULL, this, ID_ACCEPT,
                                BUTTON_DEFAULT | BUTTON_INITIAL | FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT, 0, 0, 0,
                                0, 38, 38, 2, 2);
    cancelButton = new myButton(buttons, langText("&Cancel", "Anuluj"), NULL, this, ID_CANCEL,
                                FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT, 0, 0, 0, 0, 38, 38, 2, 2);
    FXVerticalFrame* sunken = new FXVerticalFrame(this, FRAME_SUNKEN | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 1,
                                                  1, 1, 1);
    // TEXTFIELD_ENTER_ONLY keeps the field from sending ID_ACCEPT when it merely loses the focus,
    // which could close the dialog on a click elsewhere.
    nameField = new FXTextField(sunken, 43, this, ID_ACCEPT, TEXTFIELD_ENTER_ONLY | FRAME_SUNKEN | LAYOUT_FILL_X);
}

void editCategoryName::create() {
    FXDialogBox::create();
    if (modeList) {
        // Columns are counted in the width of a digit; the font has its
        // measures only once created.
        FXFont* font = modeList->getFont();
        FXint widest = 0;
        for (FXint i = 0; i < modeList->getNumItems(); i++)
            widest = FXMAX(widest, font->getTextWidth(modeList->getItem(i)));
        // The division drops the remainder, so one column is added: a text 205 wide with digits 7
        // wide gives 29 + 1 = 30 columns, 210 in all.
        modeList->setNumColumns(widest / font->getTextWidth("8", 1) + 1);
    }
    nameField->setFocus();
}

long editCategoryName::onCmdMode(FXObject*, FXSelector, void*) {
    // Stored as soon as it is made, the choice is remembered even when the dialog is then
    // cancelled.
    getApp()->reg().writeIntEntry(SETTINGS, MODE_KEY, modeList->getCurrentItem());
    nameField->setFocus();
    return 1;
}

long editCategoryName::onCmdAccept(FXObject* sender, FXSelector sel, void* ptr) {
    if (nameField->getText().empty()) {
        myMessageBox::warning(this, MBOX_OK, langText("Empty Category Name", "Pusta nazwa kategorii"), "%s",
                              langText("Category name cannot be empty.", "Nazwa kategorii nie może być pusta."));
        nameField->setFocus();
        return 1;
    }
    // The base handler is what ends the dialog, so the early return above leaves it open for
    // another try.
    return FXDialogBox::onCmdAccept(sender, sel, ptr);
}
