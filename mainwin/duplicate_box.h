// The question asked when a new item's question already exists: where the
// existing item is and its answer, and what to do with the new item. The
// modal result is the chosen button's id: Add, Discard, Replace or Edit;
// 0 when the dialog was cancelled with Escape. The caller acts on it.
#pragma once
#include <fx.h>

class duplicateBox : public FXDialogBox {
    FXDECLARE(duplicateBox)
protected:
    duplicateBox() {}

private:
    duplicateBox(const duplicateBox&);
    duplicateBox& operator=(const duplicateBox&);

public:
    enum {
        ID_ADD = 62,  // the modal results
        ID_DISCARD = 63,
        ID_REPLACE = 64,
        ID_EDIT = 65,
        ID_ANSWER = 66,  // the existing answer's text area
    };

    duplicateBox(FXWindow* owner, const FXString& title, FXuint opts, FXint x, FXint y, FXint w, FXint h,
                 FXint marginLeft, FXint marginRight, FXint marginTop, FXint marginBottom, FXint hSpacing,
                 FXint vSpacing, const FXString& existingAnswer, FXbool sameCategory, const FXString& categoryName);
    virtual ~duplicateBox();

    long onClickedAdd(FXObject*, FXSelector, void*);
    long onClickedDiscard(FXObject*, FXSelector, void*);
    long onClickedReplace(FXObject*, FXSelector, void*);
    long onClickedEdit(FXObject*, FXSelector, void*);
    long onAnswerMenu(FXObject*, FXSelector, void*);

    FXText* answerText = nullptr;  // the existing item's answer, read-only

private:
    long finish(FXuint result);

    FXIcon* questionIcon = nullptr;     // ours: beside the question
    FXIcon* copyIcon = nullptr;         // ours: the Copy entry's picture
    FXMenuPane* answerMenu = nullptr;   // ours: the answer's pop-up, made at its first use
};
