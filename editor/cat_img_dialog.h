// "Images For All Items In The Category": the question and answer image shown
// behind every item of a category. Choices are shown on the main window at
// once; closing stores both paths in the category, relative to the database
// folder when inside it.
#pragma once
#include "editor/media_picker.h"

class catImgDialog : public mediaPicker {
    FXDECLARE(catImgDialog)
protected:
    int categoryIndex = -1;  // the category being edited; no category: nothing is stored

    catImgDialog() {}
    virtual void picked(bool answer, const FXString& path);
    virtual void cleared(bool answer);
    virtual void apply();

private:
    catImgDialog(const catImgDialog&);
    catImgDialog& operator=(const catImgDialog&);

public:
    catImgDialog(FXWindow* owner, FXint categoryIndex);
};
