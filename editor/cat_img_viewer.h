// The category image views: plain image views beside the question and the
// answer that never take the keyboard focus.
#pragma once
#include <fx.h>

class catImgViewer : public FXImageView {
    FXDECLARE(catImgViewer)
protected:
    catImgViewer() {}

private:
    catImgViewer(const catImgViewer&);
    catImgViewer& operator=(const catImgViewer&);

public:
    catImgViewer(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = 0, FXint x = 0, FXint y = 0,
                 FXint w = 0, FXint h = 0);
    virtual bool canFocus() const;
};
