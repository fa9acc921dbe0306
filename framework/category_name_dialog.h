// The dialog in which the user names a new category (a subcategory of a given
// category or a main category) or renames one. The knowledge manager, the
// online manager and the category chooser run it and read its answers.
#pragma once
#include <fx.h>

class editCategoryName : public FXDialogBox {
    FXDECLARE(editCategoryName)
protected:
    FXButton* acceptButton;  // "&Accept": accepts a non-empty name
    FXButton* cancelButton;  // "&Cancel"
    FXTextField* nameField;  // the name; Enter accepts
    // Subcategory of the given category (0) or main category (1); null when
    // not offered. A combo box, unlike a list box, shows an '&' of the
    // category's name as it is, not as a hot key.
    FXComboBox* modeList;

    editCategoryName() : acceptButton(NULL), cancelButton(NULL), nameField(NULL), modeList(NULL) {}

private:
    editCategoryName(const editCategoryName&);
    editCategoryName& operator=(const editCategoryName&);
    void buildCommonPart();

public:
    enum {
        ID_MODE = FXDialogBox::ID_LAST,  // the choice between subcategory and main category
        ID_LAST
    };

    // The new-name form; with a parentName the user also chooses where the
    // category goes, starting from the choice made last time.
    editCategoryName(FXWindow* owner, const char* parentName);
    // The rename form, holding the present name.
    editCategoryName(FXWindow* owner, const FXString& name);
    // Gives the name field the focus (a text field takes it only once it
    // exists) and widens the choice to its longer text.
    virtual void create();

    // The name typed (never empty after acceptance; blanks are a name).
    FXString getName() const { return nameField->getText(); }
    // 0 subcategory of the given category, 1 main category, -1 when the
    // dialog offered no choice.
    int getMode() const { return modeList ? modeList->getCurrentItem() : -1; }

    long onCmdMode(FXObject*, FXSelector, void*);
    long onCmdAccept(FXObject*, FXSelector, void*);
};
