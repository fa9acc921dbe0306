// The fixture of the settings dialog's tests: a started application with the
// stand-in main window shown, the dialog opened over it without a modal loop
// (so a test can work its controls and read them), and the controls worked
// the way the toolkit works them on a click.
#pragma once
#include <fx.h>

#include "framework/app.h"
#include "framework/language.h"
#include "gui/fake_main_window.h"
#include "gui/find_widget.h"
#include "gui/gui_test.h"
#include "settingsdlg/settings.h"
#include "temp_dir.h"

// The dialog with its controls reachable.
class settingsProbe : public settings {
public:
    explicit settingsProbe(FXWindow* owner) : settings(owner) {}
    using settings::backupPathField;
    using settings::buttonsOrderList;
    using settings::categoryNameDisplayList;
    using settings::categoryNamePositionList;
    using settings::closeButton;
    using settings::clozeField;
    using settings::counterLists;
    using settings::netModeList;
    using settings::newDayField;
    using settings::pageColumn;
    using settings::prependCategoryList;
    using settings::softLimitField;
    using settings::statusBarPositionList;
    using settings::statusBarVerbosityList;
    using settings::titleField;
    using settings::titlePreview;
    using settings::colorWells;
    using settings::difIntervalField;
    using settings::difRepetitionsField;
    using settings::duplicateNote;
    using settings::gradeLabelsList;
    using settings::imagesDirField;
    using settings::imagesDirPrefix;
    using settings::quotesText;
    using settings::shrinkInfoButton;
    using settings::soundAppField;
    using settings::soundsDirField;
};

class SettingsTest : public gui::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        main = new fakeMainWindow(app());
        main->create();
        main->show(PLACEMENT_SCREEN);
    }
    void TearDown() override {
        delete dialog;
        delete main;
        GuiTest::TearDown();
    }

    // The page on the screen: the one whose frame the switcher shows once
    // the dialog is laid out (the pages stand there in their numbers'
    // order); -1 for none.
    static int shownPage(FXTopWindow* dialog) {
        FXSwitcher* pages = gui::findWidget<FXSwitcher>(dialog);
        int page = 0;
        for (FXWindow* frame = pages ? pages->getFirst() : nullptr; frame; frame = frame->getNext(), page++)
            if (frame->shown()) return page;
        return -1;
    }

    // A new dialog, shown and updated once.
    settingsProbe* open() {
        delete dialog;
        dialog = new settingsProbe(main);
        dialog->create();
        dialog->show(PLACEMENT_OWNER);
        update();
        return dialog;
    }
    // The Close button's command: true when the dialog closed.
    bool close() {
        dialog->handle(dialog->closeButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        update();
        return !dialog->shown();
    }
    // Closes the dialog and destroys it, which applies and saves.
    void closeAndDestroy() {
        ASSERT_TRUE(close());
        delete dialog;
        dialog = nullptr;
    }
    // The options file as saved.
    std::string savedOptions() { return read_file(gui().settingsPath()); }

    void update() {
        app()->forceRefresh();
        runUntilIdle();
    }

    // A click on a list row, a check button or a text field's Enter, as the
    // toolkit sends it to the control's target.
    static void pick(FXListBox* list, int row) {
        list->setCurrentItem(row);
        if (list->getTarget())
            list->getTarget()->handle(list, FXSEL(SEL_COMMAND, list->getSelector()), (void*)(FXival)row);
    }
    static void toggle(FXCheckButton* check) {
        check->setCheck(!check->getCheck());
        if (check->getTarget())
            check->getTarget()->handle(check, FXSEL(SEL_COMMAND, check->getSelector()),
                                       (void*)(FXuval)check->getCheck());
    }
    // Typing into a field: each change is announced, as keystrokes do.
    static void type(FXTextField* field, const char* text) {
        field->setText(text);
        if (field->getTarget())
            field->getTarget()->handle(field, FXSEL(SEL_CHANGED, field->getSelector()), (void*)text);
    }

    // The widget at the end of a window's focus chain.
    static FXWindow* focused(FXWindow* top) {
        FXWindow* w = top;
        while (w->getFocus()) w = w->getFocus();
        return w;
    }
    // The check button sending this message id.
    FXCheckButton* check(FXSelector id) {
        return static_cast<FXCheckButton*>(gui::findWidget(dialog, [&](FXWindow* w) {
            return w->isMemberOf(FXMETACLASS(FXCheckButton)) && w->getSelector() == id;
        }));
    }
    // The list box sending this message id to the dialog.
    FXListBox* list(FXSelector id) {
        return static_cast<FXListBox*>(gui::findWidget(dialog, [&](FXWindow* w) {
            return w->isMemberOf(FXMETACLASS(FXListBox)) && w->getSelector() == id;
        }));
    }

    fakeMainWindow* main = nullptr;
    settingsProbe* dialog = nullptr;
};
