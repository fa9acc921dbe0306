// Hot keys of buttons (Alt and the '&' letter), typed on the real keyboard:
// with visual confirmation the key presses the button down and the release
// answers; without it the release answers at once with no pressed look; a
// disabled button never answers. Also for the buttons inside the toolkit's
// own dialogs.
#include "gui/gui_test.h"
#include "framework/button_row.h"
#include "framework/hotkey_button.h"
#include <fxkeys.h>

namespace {

// Counts the commands a button sends and keeps the value of the last one.
class CommandRecorder : public FXObject {
    FXDECLARE(CommandRecorder)
public:
    enum { ID_GO = 1, ID_HALT };
    long onCommand(FXObject*, FXSelector sel, void* ptr) {
        commands[FXSELID(sel)]++;
        lastValue = reinterpret_cast<FXival>(ptr);
        return 1;
    }
    int commands[3] = {0, 0, 0};
    FXival lastValue = 0;
};

FXDEFMAP(CommandRecorder) CommandRecorderMap[] = {
    FXMAPFUNCS(SEL_COMMAND, CommandRecorder::ID_GO, CommandRecorder::ID_HALT, CommandRecorder::onCommand)};
FXIMPLEMENT(CommandRecorder, FXObject, CommandRecorderMap, ARRAYNUMBER(CommandRecorderMap))

class HotKeyTest : public gui::GuiTest {};

TEST_F(HotKeyTest, HotKeysFollowVisualConfirmation) {
    CommandRecorder recorder;
    FXMainWindow* main = new FXMainWindow(app(), "Hot keys", nullptr, nullptr, DECOR_ALL, 0, 0, 300, 120);
    FXButton* go = new myButton(main, "&Go", nullptr, &recorder, CommandRecorder::ID_GO);
    FXButton* halt = new myButton(main, "&Halt", nullptr, &recorder, CommandRecorder::ID_HALT);
    halt->disable();
    main->create();
    main->show(PLACEMENT_SCREEN);
    settle();
    input().focus(main);

    for (int confirmation : {1, 0}) {
        SCOPED_TRACE(confirmation);
        app()->reg().writeIntEntry("SETTINGS", "visual_confirmation", confirmation);
        recorder.commands[CommandRecorder::ID_GO] = 0;
        input().pressKey(KEY_g, ALTMASK);
        runUntilIdle();
        EXPECT_EQ(go->getState(), confirmation ? (FXuint)STATE_DOWN : (FXuint)STATE_UP);
        EXPECT_EQ(recorder.commands[CommandRecorder::ID_GO], 0) << "nothing answers before the release";
        input().releaseKey(KEY_g, ALTMASK);
        EXPECT_TRUE(runUntil([&] { return recorder.commands[CommandRecorder::ID_GO] == 1; }));
        EXPECT_EQ(recorder.lastValue, 1);
        EXPECT_EQ(go->getState(), (FXuint)STATE_UP);

        input().tapKey(KEY_h, ALTMASK);
        runUntilIdle();
        EXPECT_EQ(halt->getState(), (FXuint)STATE_UP);
        EXPECT_EQ(recorder.commands[CommandRecorder::ID_HALT], 0) << "a disabled button sends nothing";
    }
    delete main;
}

// The Cancel button of the toolkit's font selector: pressed look while Alt+C
// is held only with visual confirmation; the release cancels either way.
TEST_F(HotKeyTest, ToolkitDialogButtonsFollowTheOptionToo) {
    FXMainWindow* main = new FXMainWindow(app(), "Owner", nullptr, nullptr, DECOR_ALL, 0, 0, 300, 120);
    main->create();
    for (int confirmation : {1, 0}) {
        SCOPED_TRACE(confirmation);
        app()->reg().writeIntEntry("SETTINGS", "visual_confirmation", confirmation);
        myFontDialog dialog(main, "Font");
        FXButton* cancel = gui::findButton(&dialog, "Cancel");
        ASSERT_NE(cancel, nullptr);
        FXuint cancelWhileHeld = 99;
        bool openWhileHeld = false;
        modals().arm(gui::ModalSeam::then(
            [&](FXTopWindow* box) {
                input().focus(box);
                input().pressKey(KEY_c, ALTMASK);
            },
            [&](FXTopWindow* box) {
                openWhileHeld = app()->getModalWindow() == box;
                cancelWhileHeld = cancel->getState();
                input().releaseKey(KEY_c, ALTMASK);
            }));
        EXPECT_EQ(dialog.execute(PLACEMENT_OWNER), 0u);
        EXPECT_TRUE(openWhileHeld);
        EXPECT_EQ(cancelWhileHeld, confirmation ? (FXuint)STATE_DOWN : (FXuint)STATE_UP);
    }
    delete main;
}

}  // namespace
