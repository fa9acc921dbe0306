// A right-click menu's command that names the window's key for it shows the
// key and leaves the window's own binding of it: once the menu is gone the
// key still does what it did.
#include <fxkeys.h>

#include "framework/pointer_menu.h"
#include "gui/gui_test.h"

namespace {

class KeyRecorder : public FXObject {
    FXDECLARE(KeyRecorder)
public:
    enum { ID_DELETE = 1 };
    long onDelete(FXObject*, FXSelector, void*) {
        deletes++;
        return 1;
    }
    int deletes = 0;
};

FXDEFMAP(KeyRecorder) KeyRecorderMap[] = {FXMAPFUNC(SEL_COMMAND, KeyRecorder::ID_DELETE, KeyRecorder::onDelete)};
FXIMPLEMENT(KeyRecorder, FXObject, KeyRecorderMap, ARRAYNUMBER(KeyRecorderMap))

class PointerMenuTest : public gui::GuiTest {};

TEST_F(PointerMenuTest, ACommandShowingTheWindowsKeyLeavesItsBinding) {
    KeyRecorder recorder;
    FXMainWindow* main = new FXMainWindow(app(), "Keys", nullptr, nullptr, DECOR_ALL, 0, 0, 300, 120);
    main->getAccelTable()->addAccel(MKUINT(KEY_Delete, 0), &recorder, FXSEL(SEL_COMMAND, KeyRecorder::ID_DELETE));
    main->create();
    main->show(PLACEMENT_SCREEN);
    {
        FXMenuPane menu(main);
        FXMenuCommand* plain = newPopupCommand(&menu, "Delete\tDel", nullptr, &recorder, KeyRecorder::ID_DELETE);
        FXMenuCommand* helped = newPopupCommand(&menu, "Move\tCtrl+Q\tMoves it.", nullptr, nullptr, 0);
        EXPECT_EQ(plain->getText(), "Delete");
        EXPECT_EQ(plain->getAccelText(), "Del");
        EXPECT_EQ(helped->getText(), "Move");
        EXPECT_EQ(helped->getAccelText(), "Ctrl+Q");
        EXPECT_EQ(helped->getHelpText(), "Moves it.");
    }
    input().focus(main);
    input().tapKey(KEY_Delete);
    EXPECT_TRUE(runUntil([&] { return recorder.deletes == 1; })) << "the window's Delete key still deletes";
    delete main;
}

}  // namespace
