// A label that reports left and right clicks to its target (the status bar's
// category label).
#pragma once
#include <fx.h>

class clickableLabel : public FXLabel {
    FXDECLARE(clickableLabel)
protected:
    clickableLabel() {}

private:
    clickableLabel(const clickableLabel&);
    clickableLabel& operator=(const clickableLabel&);

public:
    clickableLabel(FXComposite* p, const FXString& text, FXIcon* icon = NULL, FXObject* tgt = NULL, FXSelector sel = 0,
                   FXuint opts = LABEL_NORMAL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
                   FXint pl = DEFAULT_PAD, FXint pr = DEFAULT_PAD, FXint pt = DEFAULT_PAD, FXint pb = DEFAULT_PAD);

    // Left release: SEL_CLICKED to the target; right release:
    // SEL_RIGHTBUTTONRELEASE. Both return the target's answer, 0 without one.
    long onLeftBtnRelease(FXObject*, FXSelector, void*);
    long onRightBtnRelease(FXObject*, FXSelector, void*);
};
