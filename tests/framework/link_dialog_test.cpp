// The web link dialog on a real application: the fields' starting texts and
// focus, OK and the Clear buttons following the fields, Enter in each field,
// the fields' pop-up menu, and what the dialog returns.
#include <fxkeys.h>

#include "framework/link_dialog.h"
#include "dialog_test.h"
#include "gui/find_widget.h"
#include "widget_probe.h"

namespace {

using gui::ModalSeam;

class LinkDialog : public DialogTest {
protected:
    // Both helpers go by the order in which the dialog's text fields are found, name first and
    // target second; a new text field ahead of them would shift the indexes.
    static FXTextField* nameField(FXWindow* d) { return probe::all<FXTextField>(d)[0]; }
    static FXTextField* targetField(FXWindow* d) { return probe::all<FXTextField>(d)[1]; }
};

TEST_F(LinkDialog, OkAndEnterAcceptOnlyWithBothFieldsFilled) {
    linkDialog* dialog = new linkDialog(owner, "", "");
    std::vector<std::string> steps;
    // execute below does not return until the dialog closes, so the steps are armed beforehand and
    // run while it is open.
    modals().arm([&](FXTopWindow* d) {
        FXButton* ok = gui::findButton(d, "OK");
        // Two buttons are labelled Clear; this finds the name field's, as the step "name cleared"
        // confirms.
        FXButton* clearName = gui::findButton(d, "Clear");
        auto state = [&](const char* when) {
            // The buttons follow the fields during the GUI update, so without this call their
            // states could be those from before the last change.
            update();
            steps.push_back(std::string(when) + (ok->isEnabled() ? " ok" : " -") +
                            (clearName->isEnabled() ? " clear" : " -") + (d->shown() ? " open" : " closed"));
        };
        EXPECT_EQ(probe::focused(d), nameField(d));
        state("empty");
        nameField(d)->setText("Docs");
        probe::tap(nameField(d), KEY_Return);  // moves on to the target
        EXPECT_EQ(probe::focused(d), targetField(d));
        probe::tap(targetField(d), KEY_Return);  // nothing: the target is empty
        state("name only");
        targetField(d)->setText("example.org/a b");
        state("both");
        probe::push(clearName);
        state("name cleared");
        // The name is empty now, so Enter must leave the dialog open. Once the name is back, the
        // same key accepts and execute returns 1.
        probe::tap(targetField(d), KEY_Return);
        state("target only, Enter");
        nameField(d)->setText("Docs");
        probe::tap(targetField(d), KEY_Return);
    });
    EXPECT_EQ(dialog->execute(PLACEMENT_OWNER), 1u);
    EXPECT_EQ(steps, (std::vector<std::string>{"empty - - open", "name only - clear open", "both ok clear open",
                                               "name cleared - - open", "target only, Enter - - open"}));
    FXString name, target;
    dialog->getLink(name, target);
    EXPECT_EQ(name, "Docs");
    EXPECT_EQ(target, "http://example.org/a b");
    delete dialog;
}

TEST_F(LinkDialog, OpensWithoutHttpOnTheTargetAndFocusOnWhatIsMissing) {
    struct Case {
        const char* name;
        const char* target;
        const char* shown;
        bool focusOnTarget;
        FXuint result;
        const char* returned;
    } cases[] = {
        {"Site", "http://tessavoran.net/", "tessavoran.net/", false, 1, "http://tessavoran.net/"},
        {"Site", "", "", true, 0, nullptr},
        {"", "", "", false, 0, nullptr},
        {"", "https://x.org", "https://x.org", false, 0, nullptr},
        {"Manual", "file:///usr/share/doc/a.html", "file:///usr/share/doc/a.html", false, 1,
         "file:///usr/share/doc/a.html"},
        {"Drive", "C:\\doc\\a.html", "C:\\doc\\a.html", false, 1, "C:\\doc\\a.html"},
    };
    for (const Case& c : cases) {
        linkDialog* dialog = new linkDialog(owner, c.name, c.target);
        EXPECT_EQ(targetField(dialog)->getText(), c.shown) << c.target;
        EXPECT_EQ(nameField(dialog)->getNumColumns(), 57);
        bool focusOnTarget = false;
        modals().arm([&](FXTopWindow* d) {
            focusOnTarget = probe::focused(d) == targetField(d);
            // Rows with result 1 open with both fields filled, so OK can be pressed right after
            // the update; the others leave by Escape, which gives 0.
            if (c.result) {
                update();
                probe::push(gui::findButton(d, "OK"));
            } else {
                ModalSeam::key(KEY_Escape)(d);
            }
        });
        EXPECT_EQ(dialog->execute(PLACEMENT_OWNER), c.result) << c.name << " " << c.target;
        EXPECT_EQ(focusOnTarget, c.focusOnTarget) << c.name << " " << c.target;
        if (c.returned) {
            FXString name, target;
            dialog->getLink(name, target);
            EXPECT_EQ(name, c.name);
            EXPECT_EQ(target, c.returned);
        }
        delete dialog;
    }
    // The record of a shown dialog outlives the dialog itself, which is deleted by now.
    EXPECT_EQ(modals().shown()[0].caption, "Web Link");
    EXPECT_EQ(modals().shown()[0].buttons, (std::vector<std::string>{"Clear", "Clear", "Cancel", "OK"}));
}

TEST_F(LinkDialog, RightClickInAFieldOffersItsEditingCommands) {
    probe::ServerInputHeld held;
    linkDialog* dialog = new linkDialog(owner, "Name", "x.org");
    probe::intoCorner(dialog);
    dialog->create();
    // Shown without execute, the dialog is not modal, so the modal window awaited below is the
    // menu.
    dialog->show(PLACEMENT_DEFAULT);
    settle();
    std::vector<std::string> entries;
    std::vector<FXObject*> targets;
    std::vector<FXSelector> commands;
    int icons = 0;
    input().focus(dialog);
    input().click(targetField(dialog), 3);
    ASSERT_TRUE(runUntil([&] {
        FXWindow* modal = app()->getModalWindow();
        if (!modal || !modal->isMemberOf(FXMETACLASS(FXMenuPane))) return false;
        for (FXMenuCommand* entry : probe::all<FXMenuCommand>(modal)) {
            // The entries are read while the menu is up; after popdown only these copies are used.
            entries.push_back(entry->getText().text() + std::string("|") + entry->getAccelText().text());
            targets.push_back(entry->getTarget());
            commands.push_back(entry->getSelector());
            icons += entry->getIcon() != nullptr;
        }
        static_cast<FXMenuPane*>(modal)->popdown();
        return true;
    }));
    EXPECT_EQ(entries, (std::vector<std::string>{"Cut|Ctrl+X", "Copy|Ctrl+C", "Paste|Ctrl+V", "Select All|Ctrl+A"}));
    EXPECT_EQ(icons, 3);
    // The entries are aimed at the clicked field itself, so a command acts on that field without
    // passing through the dialog.
    for (FXObject* t : targets) EXPECT_EQ(t, targetField(dialog));
    EXPECT_EQ(commands, (std::vector<FXSelector>{FXTextField::ID_CUT_SEL, FXTextField::ID_COPY_SEL,
                                                 FXTextField::ID_PASTE_SEL, FXTextField::ID_SELECT_ALL}));
    // A right click during which the pointer moved opens nothing.
    FXEvent moved = probe::mouseEvent(nameField(dialog), SEL_RIGHTBUTTONRELEASE, RIGHTBUTTON);
    moved.moved = TRUE;
    // The result 1 means the message counts as handled, although no menu opens.
    EXPECT_EQ(dialog->handle(nameField(dialog), FXSEL(SEL_RIGHTBUTTONRELEASE, linkDialog::ID_NAME), &moved), 1);
    EXPECT_EQ(app()->getModalWindow(), nullptr);
    delete dialog;
}

}  // namespace
