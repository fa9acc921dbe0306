// "Images": the question and answer image of the item on the main window's
// screen. A picked or cleared image reaches the main window at once; closing
// sends both fields, the answer's first.
#pragma once
#include "editor/media_picker.h"

class imgDialog : public mediaPicker {
    FXDECLARE(imgDialog)
protected:
    imgDialog() {}
    virtual void picked(bool answer, const FXString& path);
    virtual void cleared(bool answer);
    virtual void apply();

private:
    imgDialog(const imgDialog&);
    imgDialog& operator=(const imgDialog&);

public:
    // noAnswer disables the answer row while the answer is still hidden.
    imgDialog(FXWindow* owner, const FXString& questionImage, const FXString& answerImage, FXbool noAnswer);

    void getQImg(FXString& out) const { out = questionText(); }
    void getAImg(FXString& out) const { out = answerText(); }
};
