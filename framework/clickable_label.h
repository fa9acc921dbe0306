// A label that reports left and right clicks to its target and can keep to a
// share of the width it stands in (the status bar's category label).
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

    // Keeps the label at most `percent` of the width of `bound`, a window it
    // stands in: a longer text shows as far as it fits and its neighbours
    // keep their room. Null lifts the limit.
    void limitWidth(FXWindow* bound, FXint percent);
    FXint getDefaultWidth() override;

private:
    FXWindow* widthBound = nullptr;  // the window whose width the limit is a share of, null for no limit
    FXint widthPercent = 100;        // the share, in percent
};
