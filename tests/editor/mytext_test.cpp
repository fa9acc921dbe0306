// The question and answer area on the test display: typing, styling, undo and
// redo compared with the markup they leave, cloze, case changes, the typing
// style that follows the cursor, malformed text and the undo list's limits.
#include "text_area_fixture.h"

#include "framework/language.h"
#include "gui/bell_counter.h"
#include "gui/input_lock.h"

namespace editortest {

// clang-format off
FXDEFMAP(AreaOwner) AreaOwnerMap[] = {
    FXMAPFUNCS(SEL_INSERTED, AreaOwner::ID_QUESTION_AREA, AreaOwner::ID_ANSWER_AREA, AreaOwner::onTextChange),
    FXMAPFUNCS(SEL_DELETED, AreaOwner::ID_QUESTION_AREA, AreaOwner::ID_ANSWER_AREA, AreaOwner::onTextChange),
    FXMAPFUNCS(SEL_REPLACED, AreaOwner::ID_QUESTION_AREA, AreaOwner::ID_ANSWER_AREA, AreaOwner::onTextChange),
    FXMAPFUNCS(SEL_COMMAND, 0, 999, AreaOwner::onCommand),
};
// clang-format on
FXIMPLEMENT(AreaOwner, FXObject, AreaOwnerMap, ARRAYNUMBER(AreaOwnerMap))

namespace {

using ids = mainWindowIds;

// One step of an editing session and the markup the area holds after it.
struct Step {
    // Printed after "after: " when the markup differs, so it is what tells a failed step from its
    // neighbours.
    const char* what;
    // Gets the owner as well, so that small actions can be chained inside one step by passing both
    // arguments on.
    std::function<void(myText*, AreaOwner&)> act;
    // Compared with the whole markup of the area, not just with the part the step touched.
    const char* markup;
};

// The steps share one area and run in order, each starting from the text, undo list and typing
// style the one before left. EXPECT does not stop the run, so one wrong step can make later ones
// fail too: read the first failure.
void runSteps(myText* area, AreaOwner& owner, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        s.act(area, owner);
        // The std::string makes this a comparison of contents; two plain char pointers would be
        // compared by address.
        EXPECT_EQ(area->getMarkup(0).text(), std::string(s.markup)) << "after: " << s.what;
    }
}

class TextArea : public TextAreaTest {};

// For the tests that open a message box: a box takes the keyboard focus of
// the display, so they wait for and keep out the tests that type for real.
class TextAreaWithBox : public TextAreaTest {
protected:
    // The lock is taken before the base class makes its window and given back after that window is
    // gone, so no part of the test runs without it.
    void SetUp() override {
        gui::holdServerInput();
        TextAreaTest::SetUp();
    }
    void TearDown() override {
        TextAreaTest::TearDown();
        gui::releaseServerInput();
    }
};

TEST_F(TextArea, TypingStylingUndoAndRedoLeaveTheExpectedMarkup) {
    // These helpers build steps. The text is captured as a pointer, so pass literals, which
    // outlive the step list.
    auto type = [](const char* text) { return [text](myText* a, AreaOwner&) { typeKeys(a, text); }; };
    auto undo = [](myText* a, AreaOwner&) { a->undoList.undo(); };
    auto redo = [](myText* a, AreaOwner&) { a->undoList.redo(); };
    // Takes byte offsets with the end left out, while setSelection wants a start and a length:
    // select(1, 6) on "abcd ef" marks the five bytes "bcd e". The cursor is left at the end of the
    // range.
    auto select = [](FXint from, FXint to) {
        return [=](myText* a, AreaOwner&) {
            a->setCursorPos(to);
            a->setSelection(from, to - from);
        };
    };
    // Drops the selection before moving, so that the next key inserts at the position instead of
    // replacing selected text.
    auto cursor = [](FXint pos) {
        return [=](myText* a, AreaOwner&) {
            a->killSelection();
            a->setCursorPos(pos);
        };
    };
    // Flips the style of the text typed next and leaves existing text alone. The steps depend on
    // the count of flips: on for "cd", off for " ef", on again for "X", and still on when the last
    // step types "Z", which is why that comes out bold.
    auto bold = [](myText* a, AreaOwner&) { a->pendingBold = !a->pendingBold; };
    auto cmd = [](FXSelector id) { return [=](myText* a, AreaOwner&) { command(a, id); }; };
    // Each key is an undo step of its own, so undoing "cd" takes only the "d". Style survives in
    // some steps and not in others: redoing typed text restores its bold, but undoing a deletion
    // brings "cd" back plain. That is why the later expectations start from "abcd ef" without
    // tags. The final redo must do nothing, since typing "Z" has dropped the undone "X".
    runSteps(question, owner,
             {
                 {"typing", type("ab"), "ab"},
                 {"bold typing", [&](myText* a, AreaOwner& o) { bold(a, o); typeKeys(a, "cd"); }, "ab<b>cd</b>"},
                 {"undo of one key", undo, "ab<b>c</b>"},
                 {"redo brings the bold key back", redo, "ab<b>cd</b>"},
                 {"plain again", [&](myText* a, AreaOwner& o) { bold(a, o); typeKeys(a, " ef"); }, "ab<b>cd</b> ef"},
                 {"underline over a mixed range", [&](myText* a, AreaOwner& o) { select(1, 6)(a, o); cmd(myText::ID_UNDERLINE)(a, o); },
                  "a<u>b<b>cd</b> e</u>f"},
                 {"undo of the style step", undo, "ab<b>cd</b> ef"},
                 {"redo of the style step", redo, "a<u>b<b>cd</b> e</u>f"},
                 {"undo again", undo, "ab<b>cd</b> ef"},
                 {"bold toggled on a half-bold range inverts each byte",
                  [&](myText* a, AreaOwner& o) { select(1, 4)(a, o); cmd(myText::ID_BOLD)(a, o); }, "a<b>b</b>cd ef"},
                 {"undo restores the exact bytes", undo, "ab<b>cd</b> ef"},
                 {"deleting the bold word", [&](myText* a, AreaOwner& o) { select(2, 4)(a, o); press(a, KEY_BackSpace); },
                  "ab ef"},
                 {"undo brings it back without its bold", undo, "abcd ef"},
                 {"redo deletes it again", redo, "ab ef"},
                 {"typing over a selection", [&](myText* a, AreaOwner& o) { select(3, 5)(a, o); bold(a, o); typeKeys(a, "X"); },
                  "ab <b>X</b>"},
                 {"undo of the replacement", [&](myText* a, AreaOwner& o) { undo(a, o); }, "ab ef"},
                 {"redo brings the typed text back in its style", redo, "ab <b>X</b>"},
                 {"a step after an undo drops the redo history",
                  [&](myText* a, AreaOwner& o) { undo(a, o); cursor(0)(a, o); typeKeys(a, "Z"); redo(a, o); }, "<b>Z</b>ab ef"},
             });
}

TEST_F(TextArea, PastedMarkupIsOneUnstyledReplacementStep) {
    // The string travels as the message's data pointer, hence the cast. Its tags are read as
    // styles on insertion, but the undo step keeps only the bare text, so redo gives "xy z".
    command(question, FXText::ID_INSERT_STRING, (void*)"x<b>y</b> <span style=\"color:#f00\">z</span>");
    EXPECT_EQ(markupOf(question), "x<b>y</b> <span style=\"color:#f00\">z</span>");
    question->undoList.undo();
    EXPECT_EQ(markupOf(question), "");
    question->undoList.redo();
    EXPECT_EQ(markupOf(question), "xy z");
}

TEST_F(TextArea, StyleSwitchesFollowTheSelectionAndTheCursor) {
    // Byte offsets used below: "ab" is 0-1, the bold "cd" 2-3, "e" 4, the red "rr" 5-6 and "pl"
    // 7-8.
    question->setMarkup("ab<b>cd</b>e<span style=\"color:#f00\">rr</span>pl");
    // A selection that is all bold switches bold typing on; a mixed one leaves it.
    question->setSelection(2, 2);
    question->syncStyleButtons();
    EXPECT_TRUE(question->pendingBold);
    // The switch reaches the other area too, although only the question was synchronised.
    EXPECT_TRUE(answer->pendingBold);
    // Covers "bcd", half plain and half bold. Bold is still on from the check before, so this
    // shows that it is kept, not that it is switched on.
    question->setSelection(1, 3);
    question->syncStyleButtons();
    EXPECT_TRUE(question->pendingBold);
    question->setSelection(0, 2);
    question->syncStyleButtons();
    EXPECT_FALSE(question->pendingBold);

    // After a red character typing continues in red; behind a plain one the
    // colour switches off.
    question->killSelection();
    // Position 7 lies between the last red "r" and the plain "p". The character before the cursor
    // decides, so red wins.
    question->setCursorPos(7);
    question->syncStyleButtons();
    ASSERT_TRUE(question->pendingColour);
    EXPECT_EQ(owner.sent.back().id, FXSelector(ids::ID_COLOR_SWITCH));
    EXPECT_EQ(owner.sent.back().colour, FXRGB(255, 0, 0));
    typeKeys(question, "R");
    EXPECT_EQ(markupOf(question), "ab<b>cd</b>e<span style=\"color:#f00\">rrR</span>pl");
    question->setCursorPos(question->getLength());
    question->syncStyleButtons();
    EXPECT_FALSE(question->pendingColour);
    // Colour 0 is how the owner is told that no typing colour is in force.
    EXPECT_EQ(owner.sent.back().colour, 0u);
    typeKeys(question, "!");
    EXPECT_EQ(markupOf(question), "ab<b>cd</b>e<span style=\"color:#f00\">rrR</span>pl!");

    // Cursor keys run the same alignment: Left onto the bold text turns bold on.
    question->setCursorPos(4);
    // Left goes from 4 to 3, just behind the bold "c". Bold was off until here, and no explicit
    // syncStyleButtons call follows, so the key handler itself must have done the alignment.
    press(question, KEY_Left);
    EXPECT_TRUE(question->pendingBold);
}

TEST_F(TextArea, ColoursGoOnTheSelectionAndAFullTableRefusesANewOne) {
    question->setMarkup("ab <a href=\"http://x/\">cd</a>");
    question->setSelection(0, question->getLength());
    // The flag picks what is coloured: true the letters, false the background, as the second call
    // below shows. The green 0x80 is written as the single digit 8 in "#080".
    question->colorSelection(FXRGB(0, 0x80, 0), true);
    // Link characters take the colour too, and stop being a link.
    EXPECT_EQ(markupOf(question), "<span style=\"color:#080\">ab <u>cd</u></span>");
    // Unlike the undo of a deletion, the undo of a style step restores the former styles, so the
    // link and its address return.
    question->undoList.undo();
    EXPECT_EQ(markupOf(question), "ab <a href=\"http://x/\">cd</a>");
    question->setSelection(0, 2);
    question->colorSelection(FXRGB(0xff, 0xff, 0), false);
    EXPECT_EQ(markupOf(question), "<span style=\"background-color:#ff0\">ab</span> <a href=\"http://x/\">cd</a>");

    // Every slot taken by another colour: a beep, and nothing changes.
    std::string full;
    // Gives 31 one-letter spans in different reds, 8 apart from 00 to f0. The letters start again
    // at "A" after 26, which does no harm because only the colours have to differ.
    for (int i = 0; i < 31; i++) full += FXStringFormat("<span style=\"color:#%02x0000\">%c</span>", i * 8, 'A' + i % 26).text();
    answer->setMarkup(full.c_str());
    // Read back from the area and not taken from the input string, as the markup written out may
    // spell a colour differently.
    const std::string before = markupOf(answer);
    gui::BellCounter bells(app());
    answer->setSelection(0, 3);
    answer->colorSelection(FXRGB(0, 0, 0xff), true);
    EXPECT_EQ(bells.count(), 1);
    EXPECT_EQ(markupOf(answer), before);
    // A refused colour must not leave an empty step behind for undo to stumble on.
    EXPECT_EQ(answer->undoList.undoCount(), 0);
}

TEST_F(TextArea, StyleCommandsBeepWithoutASelectionOrWhileIdle) {
    gui::BellCounter bells(app());
    question->setMarkup("abc");
    command(question, myText::ID_BOLD);
    EXPECT_EQ(bells.count(), 1);
    question->setSelection(0, 3);
    // The selection made above is valid, so the two further beeps come from the idle mode alone.
    // The bell count is cumulative: one before, three after.
    owner.screenMode = SCREEN_IDLE;
    command(question, myText::ID_UNDERLINE);
    command(question, FXText::ID_UPPER_CASE);
    EXPECT_EQ(bells.count(), 3);
    EXPECT_EQ(markupOf(question), "abc");
    EXPECT_EQ(question->undoList.undoCount(), 0);
}

TEST_F(TextArea, ClozeMovesTheWordToTheAnswerAndClearsBothUndoLists) {
    typeKeys(question, "Stolica Polski to Warszawa, rzeka Wisła");
    // "Stolica Polski to " takes 18 bytes and "Warszawa" 8.
    question->setSelection(18, 8);
    command(question, myText::ID_CLOZE);
    EXPECT_EQ(textOf(question), "Stolica Polski to {?}, rzeka Wisła");
    EXPECT_EQ(textOf(answer), "Warszawa");
    // The typing above had left a step for every key. All are gone, since they held offsets into a
    // text that cloze has just rewritten.
    EXPECT_EQ(question->undoList.undoCount(), 0);
    EXPECT_FALSE(question->undoList.canUndo());

    // The three bytes of "{?}" stand where eight were, so the word now starts at 29 and not at 34.
    // Its length is taken with strlen because "ł" is two bytes, making six for five letters.
    question->setSelection(29, FXint(strlen("Wisła")));
    command(question, myText::ID_CLOZE);
    EXPECT_EQ(textOf(question), "Stolica Polski to {?}, rzeka {?}");
    EXPECT_EQ(textOf(answer), "Warszawa\nWisła");

    // Idle, or nothing selected: nothing happens.
    owner.screenMode = SCREEN_IDLE;
    // "Stolica" is selected, so only the idle mode can be what stops the command.
    question->setSelection(0, 7);
    command(question, myText::ID_CLOZE);
    EXPECT_EQ(textOf(answer), "Warszawa\nWisła");
}

TEST_F(TextArea, CaseChangeKeepsEveryByteStyleOnPolishLetters) {
    // These Polish letters take two bytes in either case, so the text keeps its length and each
    // style byte still belongs to the same letter.
    question->setMarkup("<b>zażółć</b> <u>gęślą</u> <span style=\"color:#00f\">jaźń</span>");
    const std::string upper = "<b>ZAŻÓŁĆ</b> <u>GĘŚLĄ</u> <span style=\"color:#00f\">JAŹŃ</span>";
    // Set apart from both ends of the selection, to show that the command puts back the cursor as
    // well as the selection.
    question->setCursorPos(1);
    question->setSelection(0, question->getLength());
    command(question, FXText::ID_UPPER_CASE);
    EXPECT_EQ(markupOf(question), upper);
    EXPECT_EQ(question->getSelStartPos(), 0);
    EXPECT_EQ(question->getSelEndPos(), question->getLength());
    EXPECT_EQ(question->getCursorPos(), 1);
    // One replacement step with style 0: undo gives back the old bytes, plain.
    question->undoList.undo();
    EXPECT_EQ(markupOf(question), "zażółć gęślą jaźń");
    // The undo has left the text plain, so the styled capitals are set afresh before the way back
    // is tried.
    question->setMarkup(upper.c_str());
    question->setSelection(0, question->getLength());
    command(question, FXText::ID_LOWER_CASE);
    EXPECT_EQ(markupOf(question), "<b>zażółć</b> <u>gęślą</u> <span style=\"color:#00f\">jaźń</span>");
}

TEST_F(TextAreaWithBox, MalformedUtf8IsTakenOutWithAWarning) {
    // The answer to the box is armed first, because the box opens inside the call that follows and
    // has to be closed for that call to return.
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    // Holds two kinds of damage: 0xff, which never occurs in UTF-8, and 0xc3 at the end, which
    // announces a second byte that does not come. Both go, with a single box for the whole text.
    // When changing such literals, mind that a hex digit right after the escape would be read as
    // part of it.
    question->setMarkup("ab\xff<b>c</b>d\xc3");
    EXPECT_EQ(markupOf(question), "ab<b>c</b>d");
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "Malformed UTF-8 Characters");
    ASSERT_FALSE(modals().shown()[0].texts.empty());
    EXPECT_NE(modals().shown()[0].texts[0].find("All non-Unicode characters were filtered out"), std::string::npos);

    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    EXPECT_EQ(answer->setTextFiltered("x\xffy"), 1);
    EXPECT_EQ(textOf(answer), "xy");
    // Returns 0 for well-formed text and opens no box, so nothing is armed here and the count of
    // boxes stays at two.
    EXPECT_EQ(answer->setTextFiltered("zażółć"), 0);
    EXPECT_EQ(modals().shown().size(), 2u);
}

TEST_F(TextAreaWithBox, TheMalformedTextWarningInPolish) {
    interfaceLanguage = 2;
    // The screenshot action wraps the OK click, so the box is both pictured and closed.
    modals().arm(gui::ModalSeam::screenshot(gui::screenshotFolder() + "malformed_warning_pl.png",
                                            gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK)));
    EXPECT_EQ(question->setTextFiltered("zły bajt \xff"), 1);
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "Błędne dane o znakach diaktrycznych");
    EXPECT_NE(modals().shown()[0].texts[0].find("Znaki te zostały pominięte."), std::string::npos);
}

TEST_F(TextArea, UndoStepsThatNoLongerFitTheTextAreCutToIt) {
    // Leaves six steps of one byte each; the bold below adds a seventh on top.
    typeKeys(question, "abcdef");
    question->setSelection(0, 6);
    question->setStyleBits(MT_BOLD);
    // The text changes behind the list's back: no step may reach the toolkit
    // beyond the text's end.
    question->setText("ab");
    // The style step over [0, 6) works on whatever bytes lie there now.
    question->undoList.undo();
    // The replaced text was plain. Undoing the step turns its bold bit over on the bytes still
    // there, 0 and 1 of the six, so they become bold.
    EXPECT_EQ(markupOf(question), "<b>ab</b>");
    question->undoList.undo();  // the typed 'f' at 5
    question->undoList.undo();  // 'e' at 4
    EXPECT_EQ(textOf(question), "ab");
    question->undoList.redo();
    // The step wants to put "e" at 4 in a text of two bytes, so the position is cut to 2 and the
    // letter lands at the end.
    EXPECT_EQ(textOf(question), "abe");
    question->setText("");
    while (question->undoList.canUndo()) question->undoList.undo();
    while (question->undoList.canRedo()) question->undoList.redo();
    // Only the six typed letters can add text, one byte each, however far their positions are
    // moved.
    EXPECT_LE(question->getLength(), 6);
}

TEST_F(TextArea, TheUndoListIsTrimmedByDeletedBytes) {
    const std::string chunk(100000, 'x');
    // The append is made without notification and leaves no step; the removal passes TRUE and is
    // recorded. Only deletions are therefore in the list.
    for (int i = 0; i < 10; i++) {
        question->appendText(chunk.c_str(), FXint(chunk.size()));
        question->removeText(0, FXint(chunk.size()), TRUE);
    }
    // Each deletion counts 100,036; the tenth passes 1,000,000 and the list
    // keeps its newest steps up to 500,000.
    EXPECT_EQ(question->undoList.undoCount(), 4);
    EXPECT_EQ(question->undoList.size(), 4u * 100036u);
    // Insertions count 36 whatever their length.
    question->undoList.clear();
    question->insertText(0, chunk.c_str(), FXint(chunk.size()), TRUE);
    EXPECT_EQ(question->undoList.size(), 36u);
}

TEST_F(TextArea, TheHeightFollowsTheRows) {
    question->setText("one row");
    // With true the height is only worked out and returned. With false it is applied, and the
    // result says whether the area changed: 1 the first time below, 0 once it already fits.
    const FXint one = question->fitHeight(true);
    question->setText("three\nrows\nhere");
    const FXint three = question->fitHeight(true);
    // Taking the difference cancels the margins, leaving the two added rows.
    EXPECT_EQ(three - one, 2 * question->getFont()->getFontHeight());
    EXPECT_EQ(question->fitHeight(false), 1);
    EXPECT_EQ(question->getHeight(), three);
    EXPECT_EQ(question->fitHeight(false), 0);
}

TEST_F(TextArea, CategoryPrefixesAreRemovedAndRenamed) {
    question->setText("[Geografia] Stolica?");
    // The name in the brackets has to match for removal, while replace_catname exchanges whatever
    // name it finds there. Removal takes the brackets and the space after them along.
    EXPECT_FALSE(question->remove_catname("Historia"));
    EXPECT_EQ(textOf(question), "[Geografia] Stolica?");
    question->replace_catname("Historia Polski");
    EXPECT_EQ(textOf(question), "[Historia Polski] Stolica?");
    EXPECT_TRUE(question->remove_catname("Historia Polski"));
    EXPECT_EQ(textOf(question), "Stolica?");
    // Without a bracketed prefix there is nothing to rename, and none is added.
    question->replace_catname("X");
    EXPECT_EQ(textOf(question), "Stolica?");
}

TEST_F(TextArea, StyledTextInEditAndVisualMode) {
    const char* markup =
        "Zwykły, <b>pogrubiony</b>, <u>podkreślony</u>, <s>przekreślony</s>, <b><u><s>wszystkie trzy</s></u></b>\n"
        "<span style=\"color:#c00\">czerwony</span> i <span style=\"background-color:#ff0\">żółte tło</span>, "
        "<a href=\"http://example.com/\">odnośnik</a> oraz http://example.org/strona";
    question->setMarkup(markup);
    answer->setMarkup(markup);
    answer->setEditMode(false);
    // In bytes this is " pogrubiony, p", as "ł" counts twice, so the highlight crosses plain, bold
    // and underlined text in the picture.
    question->setSelection(8, 14);
    settle();
    screenshot("text_areas_edit_and_visual", window);
    // Visual mode has also turned the bare address at the end into a link, which must not show in
    // the markup.
    EXPECT_EQ(markupOf(answer), markupOf(question));
}

}  // namespace
}  // namespace editortest
