// The bell obeys SETTINGS "beep", read at each beep: a beep the program asks
// for, one a widget of the program rings on a click, one a widget of the
// toolkit rings for a key, and those the toolkit rings for a click and a key
// on a window that a modal dialog blocks. Bells are counted at the X server.
#include <fxkeys.h>

#include "gui/gui_test.h"
#include "framework/link_label.h"
#include "framework/message_box.h"

namespace {

class BeepTest : public gui::GuiTest {};

TEST_F(BeepTest, EveryBellFollowsTheOptionAtTheMomentItRings) {
    gui::BellCounter bells(app());
    FXMainWindow* main = new FXMainWindow(app(), "Beeps", nullptr, nullptr, DECOR_ALL, 0, 0, 600, 400);
    FXButton* blocked = new FXButton(main, "Blocked", nullptr, nullptr, 0, BUTTON_NORMAL | LAYOUT_LEFT | LAYOUT_TOP);
    FXLinkLabel* notALink = new FXLinkLabel(main, "Mail us", nullptr, LABEL_NORMAL | LAYOUT_LEFT);
    notALink->setTipText("mailto:someone@example.com");
    FXTextField* probe = new FXTextField(main, 10, nullptr, 0, TEXTFIELD_NORMAL | TEXTFIELD_READONLY | LAYOUT_LEFT);
    main->create();
    main->show(PLACEMENT_SCREEN);
    settle();

    struct Row {
        const char* stored;  // the "beep" entry, null when missing
        bool rings;
    } rows[] = {{nullptr, true}, {"0", false}, {"1", true}, {"7", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored ? row.stored : "missing");
        if (row.stored)
            app()->reg().writeStringEntry("SETTINGS", "beep", row.stored);
        else
            app()->reg().deleteEntry("SETTINGS", "beep");
        const int expected = row.rings ? 1 : 0;

        int before = bells.count();
        app()->beep();
        EXPECT_EQ(bells.count() - before, expected) << "a beep of the program";

        before = bells.count();
        input().focus(main);
        probe->killFocus();
        input().click(notALink);
        input().click(probe);  // handled after the link's click, so its focus says both were
        EXPECT_TRUE(runUntil([&] { return probe->hasFocus(); }));
        EXPECT_EQ(bells.count() - before, expected) << "a click on a link that cannot be opened";

        before = bells.count();
        input().tapKey(KEY_q);
        runUntilIdle();
        EXPECT_EQ(bells.count() - before, expected) << "a letter typed into a read-only text field";

        // A real click and a key on the main window while a question blocks it.
        int start = 0, onClick = -1, onKey = -1;
        modals().arm(gui::ModalSeam::then(
            [&](FXTopWindow*) {
                start = bells.count();
                input().focus(main);
                input().click(blocked);
            },
            gui::ModalSeam::then(
                [&](FXTopWindow*) {
                    onClick = bells.count() - start;
                    start = bells.count();
                    input().tapKey(KEY_q);
                },
                [&](FXTopWindow* box) {
                    onKey = bells.count() - start;
                    box->handle(box, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_NO), nullptr);
                })));
        myMessageBox::question(main, MBOX_YES_NO, "Blocking", "A modal question.");
        EXPECT_EQ(onClick, expected) << "a click on a window a modal dialog blocks";
        EXPECT_EQ(onKey, expected) << "a key on a window a modal dialog blocks";
    }
    delete main;
}

}  // namespace
