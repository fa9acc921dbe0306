// The colour dialogs on the screen: a colour picked with the mouse comes
// back to the caller and is remembered, the apply-to list hands each side
// its colour, and a damaged options store never stops the dialog.
#include "editor/backcolor_dialog11.h"
#include "editor/backcolor_dialog22.h"
#include "editor/color_choice.h"
#include "editor_gui_fixture.h"
#include "framework/language.h"

namespace {

using editor_test::collect;
using editor_test::Owner;

const FXColor red = FXRGB(255, 0, 0), blue = FXRGB(0, 0, 255);

class ColorDialogs : public gui::GuiTest {};

// The first of the selector's small colour wells whose colour differs from
// the dialog's: clicking it picks that colour.
FXColorWell* wellOtherThan(FXColorDialog* dialog, FXColor shown) {
    std::vector<FXColorWell*> wells;
    collect(dialog, wells);
    for (FXColorWell* w : wells)
        if (w->getWidth() < 40 && w->getRGBA() != shown && FXALPHAVAL(w->getRGBA()) == 255) return w;
    return nullptr;
}

TEST_F(ColorDialogs, PickedColourIsReturnedAndRememberedPerMode) {
    Owner owner(app());
    FXColor picked = 0;
    {
        backcolor_dialog22 dialog(owner.window);
        EXPECT_EQ(dialog.modeList->getCurrentItem(), COLOR_MODE_FONT);
        EXPECT_EQ(dialog.getRGBA(), FXRGB(0, 0, 0));
        EXPECT_EQ(dialog.getTitle(), "Font Color");
        // The user switches to background, which starts white, and clicks a
        // colour well; then the dialog is accepted.
        modals().arm(gui::ModalSeam::then(
            [&](FXTopWindow* d) {
                dialog.modeList->setCurrentItem(COLOR_MODE_BACKGROUND);
                dialog.handle(dialog.modeList, FXSEL(SEL_COMMAND, backcolor_dialog22::ID_MODE), nullptr);
                EXPECT_EQ(dialog.getRGBA(), FXRGB(255, 255, 255));
                EXPECT_EQ(dialog.getTitle(), "Background Color");
                FXColorWell* well = wellOtherThan(&dialog, dialog.getRGBA());
                ASSERT_NE(well, nullptr);
                picked = well->getRGBA();
                input().focus(d);
                input().click(well);
            },
            gui::ModalSeam::send(FXDialogBox::ID_ACCEPT)));
        EXPECT_EQ(dialog.execute(PLACEMENT_OWNER), 1u);
        EXPECT_EQ(dialog.getRGBA(), picked);
        EXPECT_EQ(dialog.modeList->getCurrentItem(), COLOR_MODE_BACKGROUND);
    }
    FXRegistry& reg = app()->reg();
    EXPECT_EQ(reg.readIntEntry("BackColorDialog", "backcolor_mode", -1), COLOR_MODE_BACKGROUND);
    EXPECT_EQ(reg.readColorEntry("SETTINGS", "lastchosenbackcolor", 0), picked);
    EXPECT_FALSE(reg.existingEntry("SETTINGS", "lastchosenfontcolor"));

    // Next time it opens in background mode with that colour; a cancelled
    // change of the colour is remembered too.
    {
        backcolor_dialog22 dialog(owner.window);
        EXPECT_EQ(dialog.modeList->getCurrentItem(), COLOR_MODE_BACKGROUND);
        EXPECT_EQ(dialog.getRGBA(), picked);
        modals().arm([&](FXTopWindow* d) {
            dialog.setRGBA(blue);
            d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        });
        EXPECT_EQ(dialog.execute(PLACEMENT_OWNER), 0u);
    }
    EXPECT_EQ(reg.readColorEntry("SETTINGS", "lastchosenbackcolor", 0), blue);
}

TEST_F(ColorDialogs, CategoryColourGoesToTheSidesTheListNames) {
    Owner owner(app());
    backcolor_dialog11 dialog(owner.window, "Category Color");
    dialog.setColors(red, blue);
    EXPECT_EQ(dialog.applyTo->getCurrentItem(), APPLY_TO_BOTH);
    EXPECT_EQ(dialog.getRGBA(), red);
    modals().arm([&](FXTopWindow* d) {
        dialog.applyTo->setCurrentItem(APPLY_TO_ANSWERS);
        dialog.handle(dialog.applyTo, FXSEL(SEL_COMMAND, backcolor_dialog11::ID_COMBO), nullptr);
        EXPECT_EQ(dialog.getRGBA(), blue);
        dialog.setRGBA(FXRGB(0, 128, 0));
        d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    EXPECT_EQ(dialog.execute(PLACEMENT_OWNER), 1u);
    EXPECT_EQ(dialog.getQuestionColor(), 0u);
    EXPECT_EQ(dialog.getAnswerColor(), FXRGB(0, 128, 0));

    dialog.setColors(0, blue);
    EXPECT_EQ(dialog.applyTo->getCurrentItem(), APPLY_TO_ANSWERS);
    EXPECT_EQ(dialog.getRGBA(), blue);
    dialog.setColors(red, 0);
    EXPECT_EQ(dialog.applyTo->getCurrentItem(), APPLY_TO_QUESTIONS);
    EXPECT_EQ(dialog.getQuestionColor(), red);
    EXPECT_EQ(dialog.getAnswerColor(), 0u);
}

class ColorDialogsDamagedStore : public gui::GuiTest {
    std::string settings() const override {
        return "[BackColorDialog]\nbackcolor_mode=7\n[SETTINGS]\nlastchosenfontcolor=no colour at all\n";
    }
};

TEST_F(ColorDialogsDamagedStore, OpensInFontModeWithTheDefaultColour) {
    Owner owner(app());
    backcolor_dialog22 dialog(owner.window);
    EXPECT_EQ(dialog.modeList->getCurrentItem(), COLOR_MODE_FONT);
    EXPECT_EQ(dialog.getTitle(), "Font Color");
    modals().arm(gui::ModalSeam::cancel());
    EXPECT_EQ(dialog.execute(PLACEMENT_OWNER), 0u);
}

// Pictures of both dialogs in both languages, for looking at.
TEST_F(ColorDialogs, Screenshots) {
    Owner owner(app());
    for (int language : {1, 2}) {
        interfaceLanguage = language;
        std::string suffix = language == 2 ? "_pl" : "_en";
        {
            backcolor_dialog22 dialog(owner.window);
            modals().arm(lookAtModal("backcolor_dialog22" + suffix, {langText("Set the color for", "Ustaw ten kolor dla")},
                                     gui::ModalSeam::cancel()));
            dialog.execute(PLACEMENT_OWNER);
        }
        backcolor_dialog11 dialog(owner.window, langText("Category Color", "Kolor kategorii"));
        dialog.setColors(red, blue);
        modals().arm(lookAtModal("backcolor_dialog11" + suffix, {langText("Set the color for", "Ustaw ten kolor dla")},
                                 gui::ModalSeam::cancel()));
        dialog.execute(PLACEMENT_OWNER);
    }
}

}  // namespace
