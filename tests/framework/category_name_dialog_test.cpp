// The category name dialog on a real application: both forms, the warning on
// an empty name, the remembered choice between subcategory and main category,
// and the button order option.
#include <fxkeys.h>

#include "framework/category_name_dialog.h"
#include "framework/language.h"
#include "dialog_test.h"
#include "gui/find_widget.h"
#include "widget_probe.h"

namespace {

using gui::ModalSeam;

// The name field: Enter in it accepts the dialog (the choice is a field too).
FXTextField* nameField(FXWindow* dialog) {
    // The cast relies on the lambda's class check: whatever findWidget returns has already been
    // tested as a text field. The selector test is what tells the name apart from any other text
    // field in the dialog.
    return static_cast<FXTextField*>(gui::findWidget(dialog, [](FXWindow* w) {
        return w->isMemberOf(FXMETACLASS(FXTextField)) && w->getSelector() == FXDialogBox::ID_ACCEPT;
    }));
}

class CategoryName : public DialogTest {
protected:
    // The fallback of -7 is none of the modes the tests expect (-1, 0 and 1), so reading it back
    // means the entry was never written.
    int storedMode() { return app()->reg().readIntEntry("SETTINGS", "edit_cat_name_dialog_mode", -7); }
};

// Two answers are armed before each execute, since that call returns only once the dialog has
// closed. The first handles the name dialog; its first Enter raises the warning, which the second
// closes before that key call returns. Only then are the dialog's state and focus sampled.
TEST_F(CategoryName, EnterOnAnEmptyNameWarnsAndKeepsTheDialogOpen) {
    for (int language : {1, 2}) {
        interfaceLanguage = language;
        editCategoryName* dialog = new editCategoryName(owner, "Animals");
        FXTextField* field = nameField(dialog);
        bool openAfterWarning = false, focusBack = false;
        modals().arm([&](FXTopWindow* d) {
            ModalSeam::key(KEY_Return)(d);  // the field has the focus: its Enter accepts
            openAfterWarning = d->shown();
            focusBack = probe::focused(d) == field;
            field->setText("Birds");
            ModalSeam::key(KEY_Return)(d);
        });
        modals().arm(ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
        EXPECT_EQ(dialog->execute(PLACEMENT_OWNER), 1u);
        EXPECT_TRUE(openAfterWarning);
        EXPECT_TRUE(focusBack);
        EXPECT_EQ(dialog->getName(), "Birds");
        EXPECT_EQ(dialog->getMode(), 0);
        delete dialog;
    }
    const std::vector<gui::ShownDialog>& shown = modals().shown();
    // Two languages with two dialogs each give 4. Even indexes are the name dialogs and odd ones
    // their warnings. A wrong count stops the test here, before the indexing below.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].caption, "New Category Name");
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Cancel", "Accept"}));
    EXPECT_EQ(shown[1].caption, "Empty Category Name");
    EXPECT_EQ(shown[1].texts, std::vector<std::string>{"Category name cannot be empty."});
    EXPECT_EQ(shown[2].caption, "Nazwa nowej kategorii");
    EXPECT_EQ(shown[2].buttons, (std::vector<std::string>{"Anuluj", "OK"}));
    EXPECT_EQ(shown[3].caption, "Pusta nazwa kategorii");
    EXPECT_EQ(shown[3].texts, std::vector<std::string>{"Nazwa kategorii nie może być pusta."});
}

// The steps are a chain: each startsWith equals the chosen of the step before, and the first
// expects 0 with nothing stored yet. Together they cover a change in both directions and a choice
// left as it was, for 1 and for 0.
TEST_F(CategoryName, ChoiceOfMainCategoryHoldsForTheNextDialog) {
    struct Step {
        int startsWith;  // the choice shown when the dialog opens
        int chosen;      // what the user picks
    } steps[] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (const Step& s : steps) {
        editCategoryName* dialog = new editCategoryName(owner, "Animals");
        FXComboBox* choice = gui::findWidget<FXComboBox>(dialog);
        ASSERT_NE(choice, nullptr);
        ASSERT_EQ(choice->getNumItems(), 2);
        EXPECT_EQ(choice->getItem(0), "Create subcategory of \"Animals\"");
        EXPECT_EQ(choice->getItem(1), "Create main category");
        EXPECT_EQ(choice->getCurrentItem(), s.startsWith);
        modals().arm([&](FXTopWindow* d) {
            // TRUE makes the combo box notify its target as a user's pick would; a silent change
            // would not reach the code that stores the mode.
            choice->setCurrentItem(s.chosen, TRUE);
            // Written the moment it is chosen, and the typing goes on in the name.
            EXPECT_EQ(storedMode(), s.chosen);
            EXPECT_EQ(probe::focused(d), nameField(d));
            nameField(d)->setText("Mammals");
            probe::push(gui::findButton(d, "Accept"));
        });
        EXPECT_EQ(dialog->execute(PLACEMENT_OWNER), 1u);
        EXPECT_EQ(dialog->getMode(), s.chosen);
        delete dialog;
    }
}

TEST_F(CategoryName, WithoutParentAndRenameFormsOfferNoChoice) {
    // The argument's type selects the form: a const char* opens the new category form, an FXString
    // the rename form. The cast keeps a null pointer on the first.
    editCategoryName* fresh = new editCategoryName(owner, static_cast<const char*>(nullptr));
    EXPECT_EQ(gui::findWidget<FXComboBox>(fresh), nullptr);
    modals().arm([](FXTopWindow* d) {
        nameField(d)->setText("   ");  // blanks are a name
        ModalSeam::key(KEY_Return)(d);
    });
    EXPECT_EQ(fresh->execute(PLACEMENT_OWNER), 1u);
    EXPECT_EQ(fresh->getName(), "   ");
    // With no combo box to choose from, the mode is -1 rather than 0 or 1.
    EXPECT_EQ(fresh->getMode(), -1);
    delete fresh;

    // Each way of closing the rename form is paired with what execute must return: 1 when
    // accepted, 0 when cancelled by button or by Escape.
    struct Case {
        const char* how;
        ModalSeam::Answer answer;
        FXuint result;
    } cases[] = {
        {"Accept", [](FXTopWindow* d) { probe::push(gui::findButton(d, "Accept")); }, 1},
        {"Cancel", [](FXTopWindow* d) { probe::push(gui::findButton(d, "Cancel")); }, 0},
        {"Escape", ModalSeam::key(KEY_Escape), 0},
    };
    for (const Case& c : cases) {
        editCategoryName* rename = new editCategoryName(owner, FXString("Old name"));
        EXPECT_EQ(gui::findWidget<FXComboBox>(rename), nullptr);
        EXPECT_EQ(rename->getName(), "Old name");
        EXPECT_EQ(nameField(rename)->getNumColumns(), 43);
        modals().arm(c.answer);
        EXPECT_EQ(rename->execute(PLACEMENT_OWNER), c.result) << c.how;
        delete rename;
    }
    EXPECT_EQ(modals().shown().back().caption, "Category Name Edit");
    EXPECT_EQ(storedMode(), -7) << "nothing chosen, nothing written";
}

// Same fixture, started with the button order option set in its settings text.
class CategoryNameReversed : public CategoryName {
protected:
    std::string settings() const override { return "[SETTINGS]\nbuttonsorder=1\n"; }
};

TEST_F(CategoryNameReversed, ButtonsStandTheOtherWayRound) {
    editCategoryName* dialog = new editCategoryName(owner, FXString("Name"));
    modals().arm(ModalSeam::cancel());
    EXPECT_EQ(dialog->execute(PLACEMENT_OWNER), 0u);
    // The reverse of the Cancel, Accept order that the first test expects without the option.
    EXPECT_EQ(modals().shown()[0].buttons, (std::vector<std::string>{"Accept", "Cancel"}));
    delete dialog;
}

}  // namespace
