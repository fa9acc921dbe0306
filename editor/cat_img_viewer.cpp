// The category image views.
#include "editor/cat_img_viewer.h"

// Gives an image view the application's background colour and answers false whenever asked if it
// can take the focus.
FXIMPLEMENT(catImgViewer, FXImageView, NULL, 0)

catImgViewer::catImgViewer(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w,
                           FXint h)
    : FXImageView(p, NULL, tgt, sel, opts, x, y, w, h) {
    setBackColor(getApp()->getBackColor());
}

bool catImgViewer::canFocus() const {
    return false;
}
