// The colour dialogs' choices, without a display.
#include "editor/color_choice.h"

#include <gtest/gtest.h>

namespace {

// Checks the functions behind the colour dialogs without opening a window. A question and an
// answer colour become a list choice, a choice and one colour become the two sides again, and a
// stored number and a registry give the starting mode and colour. In the first two tests 0 means
// "no colour", which cannot clash with a real one because FXRGB sets alpha to 255, so even black
// is non-zero.
const FXColor red = FXRGB(255, 0, 0), blue = FXRGB(0, 0, 255);

TEST(ColorChoice, CategoryColoursChooseTheListItem) {
    EXPECT_EQ(applyToFor(red, blue), APPLY_TO_BOTH);
    // Neither side set gives the same choice as both set.
    EXPECT_EQ(applyToFor(0, 0), APPLY_TO_BOTH);
    EXPECT_EQ(applyToFor(red, 0), APPLY_TO_QUESTIONS);
    EXPECT_EQ(applyToFor(0, blue), APPLY_TO_ANSWERS);

    // Both set: the question colour shows; "answers only" shows the answer's.
    EXPECT_EQ(shownColorFor(applyToFor(red, blue), red, blue), red);
    EXPECT_EQ(shownColorFor(APPLY_TO_QUESTIONS, red, blue), red);
    EXPECT_EQ(shownColorFor(APPLY_TO_ANSWERS, red, blue), blue);
    EXPECT_EQ(shownColorFor(applyToFor(0, blue), 0, blue), blue);
}

TEST(ColorChoice, EachSideGetsTheColourUnlessLeftOut) {
    EXPECT_EQ(questionColorFor(APPLY_TO_BOTH, red), red);
    EXPECT_EQ(answerColorFor(APPLY_TO_BOTH, red), red);
    EXPECT_EQ(questionColorFor(APPLY_TO_ANSWERS, red), 0u);
    EXPECT_EQ(answerColorFor(APPLY_TO_ANSWERS, red), red);
    EXPECT_EQ(questionColorFor(APPLY_TO_QUESTIONS, red), red);
    EXPECT_EQ(answerColorFor(APPLY_TO_QUESTIONS, red), 0u);
}

TEST(ColorChoice, StoredModeAndLastColours) {
    EXPECT_EQ(storedColorMode(1), COLOR_MODE_BACKGROUND);
    // Only 1 selects background, so a damaged setting falls back to font mode.
    for (int v : {0, 2, -1, 99}) EXPECT_EQ(storedColorMode(v), COLOR_MODE_FONT) << v;

    // With nothing stored, background starts opaque white and font opaque black.
    FXRegistry empty;
    EXPECT_EQ(lastChosenColor(empty, COLOR_MODE_BACKGROUND), 0xFFFFFFFFu);
    EXPECT_EQ(lastChosenColor(empty, COLOR_MODE_FONT), 0xFF000000u);

    FXRegistry withBack;
    withBack.writeColorEntry("SETTINGS", "backcolor", blue);
    // The backcolor entry counts only while lastchosenbackcolor is missing; after the next write
    // red wins over its blue.
    EXPECT_EQ(lastChosenColor(withBack, COLOR_MODE_BACKGROUND), blue);
    withBack.writeColorEntry("SETTINGS", "lastchosenbackcolor", red);
    withBack.writeColorEntry("SETTINGS", "lastchosenfontcolor", blue);
    EXPECT_EQ(lastChosenColor(withBack, COLOR_MODE_BACKGROUND), red);
    EXPECT_EQ(lastChosenColor(withBack, COLOR_MODE_FONT), blue);
    EXPECT_STREQ(lastChosenColorKey(COLOR_MODE_BACKGROUND), "lastchosenbackcolor");
    EXPECT_STREQ(lastChosenColorKey(COLOR_MODE_FONT), "lastchosenfontcolor");
}

}  // namespace
