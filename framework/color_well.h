// The colour well the program's windows show: a double click opens the
// colour selector with its Accept/Cancel row in the order the option
// "buttonsorder" asks for, like every other dialog of the program.
#pragma once
#include <fx.h>

class myColorWell : public FXColorWell {
    FXDECLARE(myColorWell)
public:
    myColorWell(FXComposite* parent, FXColor color = 0, FXObject* target = NULL, FXSelector sel = 0,
                FXuint opts = COLORWELL_NORMAL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
                FXint pl = DEFAULT_PAD, FXint pr = DEFAULT_PAD, FXint pt = DEFAULT_PAD, FXint pb = DEFAULT_PAD);

    // The toolkit's double click, with the program's selector: the well
    // follows the editing, and Cancel brings the old colour back.
    long onDoubleClicked(FXObject*, FXSelector, void*);

private:
    myColorWell() {}
    myColorWell(const myColorWell&);
    myColorWell& operator=(const myColorWell&);
};
