// The category colour dialog: the program's colour dialog (its buttons in
// the order the options ask for) with a list saying whether the colour is
// for the category's questions, answers or both.
#pragma once
#include "framework/button_row.h"

#include <fx.h>

class backcolor_dialog11 : public myColorDialog {
    FXDECLARE(backcolor_dialog11)
protected:
    backcolor_dialog11() {}

private:
    backcolor_dialog11(const backcolor_dialog11&);
    backcolor_dialog11& operator=(const backcolor_dialog11&);

public:
    enum {
        ID_COMBO = myColorDialog::ID_LAST,  // the apply-to list
        ID_LAST
    };

    backcolor_dialog11(FXWindow* owner, const FXString& title, FXuint opts = 0, FXint x = 0, FXint y = 0,
                       FXint w = 0, FXint h = 0);

    // The category's present colours (0 = unset); they choose the list item
    // and the colour shown.
    void setColors(FXColor question, FXColor answer);
    // The chosen colour for each side, 0 for the side the list leaves out.
    FXColor getQuestionColor() const;
    FXColor getAnswerColor() const;

    // The list changed: shows the present colour of the side it names.
    long onUpdComboBox(FXObject*, FXSelector, void*);

    FXListBox* applyTo = nullptr;  // "questions and answers", "questions only", "answers only"

private:
    FXColor questionColor = 0;  // the category's question colour when opened, 0 = unset
    FXColor answerColor = 0;    // its answer colour
};
