// The category colour dialog.
#include "editor/backcolor_dialog11.h"

#include "editor/color_choice.h"
#include "editor/color_dialog_row.h"
#include "framework/language.h"

// Puts an apply-to list beside the colour dialog's one colour and turns the two into a question
// and an answer colour. setColors keeps the present pair and derives the list item and the shown
// colour from it. Both getters combine the current item with the colour on the screen at the time
// of the call.
FXDEFMAP(backcolor_dialog11) backcolor_dialog11Map[] = {
    FXMAPFUNC(SEL_COMMAND, backcolor_dialog11::ID_COMBO, backcolor_dialog11::onUpdComboBox),
};

FXIMPLEMENT(backcolor_dialog11, myColorDialog, backcolor_dialog11Map, ARRAYNUMBER(backcolor_dialog11Map))

backcolor_dialog11::backcolor_dialog11(FXWindow* owner, const FXString& title, FXuint opts, FXint x, FXint y, FXint w,
                                       FXint h)
    : myColorDialog(owner, title, opts, x, y, w, h) {
    // The order here fixes the item numbers that applyToFor returns and the other colour helpers
    // take.
    const char* const items[] = {langText("questions and answers", "pytań i odpowiedzi"),
                                 langText("questions only", "tylko pytań"),
                                 langText("answers only", "tylko odpowiedzi"), nullptr};
    applyTo = addSetColorForList(colorbox->acceptButton(), this, ID_COMBO, items);
}

void backcolor_dialog11::setColors(FXColor question, FXColor answer) {
    questionColor = question;
    answerColor = answer;
    int item = applyToFor(question, answer);
    applyTo->setCurrentItem(item);
    setRGBA(shownColorFor(item, question, answer));
}

FXColor backcolor_dialog11::getQuestionColor() const {
    return questionColorFor(applyTo->getCurrentItem(), getRGBA());
}

FXColor backcolor_dialog11::getAnswerColor() const {
    return answerColorFor(applyTo->getCurrentItem(), getRGBA());
}

long backcolor_dialog11::onUpdComboBox(FXObject*, FXSelector, void*) {
    // Reads the pair kept by setColors, so a colour mixed before the list changed is replaced.
    setRGBA(shownColorFor(applyTo->getCurrentItem(), questionColor, answerColor));
    return 1;
}
