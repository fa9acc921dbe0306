// "Sounds": the question and answer sound of the item on the main window's
// screen. A picked file becomes the side's sound at once; closing sets both
// through the main window, which copies them into the database folder.
#pragma once
#include "editor/media_picker.h"

class sndDialog : public mediaPicker {
    FXDECLARE(sndDialog)
protected:
    sndDialog() {}
    virtual void picked(bool answer, const FXString& path);
    virtual void cleared(bool answer) {}
    virtual void apply();

private:
    sndDialog(const sndDialog&);
    sndDialog& operator=(const sndDialog&);

public:
    // noAnswer disables the answer row while the answer is still hidden.
    sndDialog(FXWindow* owner, const FXString& questionSound, const FXString& answerSound, FXbool noAnswer);

    void getQSnd(FXString& out) const { out = questionText(); }
    void getASnd(FXString& out) const { out = answerText(); }
};
