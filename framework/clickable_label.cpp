// The clickable label.
#include "framework/clickable_label.h"

// Forwards button releases on a label to its target under the label's own message id, and caps the
// width the label asks for. limitWidth stores the cap and requests a new layout, during which
// getDefaultWidth applies it.
FXDEFMAP(clickableLabel) clickableLabelMap[] = {
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, clickableLabel::onLeftBtnRelease),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, 0, clickableLabel::onRightBtnRelease),
};

FXIMPLEMENT(clickableLabel, FXLabel, clickableLabelMap, ARRAYNUMBER(clickableLabelMap))

clickableLabel::clickableLabel(FXComposite* p, const FXString& text, FXIcon* icon, FXObject* tgt, FXSelector sel,
                               FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXLabel(p, text, icon, opts, x, y, w, h, pl, pr, pt, pb) {
    setTarget(tgt);
    setSelector(sel);
}

long clickableLabel::onLeftBtnRelease(FXObject*, FXSelector, void* ptr) {
    ungrab();
    return target ? target->handle(this, FXSEL(SEL_CLICKED, message), ptr) : 0;
}

long clickableLabel::onRightBtnRelease(FXObject*, FXSelector, void* ptr) {
    ungrab();
    return target ? target->handle(this, FXSEL(SEL_RIGHTBUTTONRELEASE, message), ptr) : 0;
}

void clickableLabel::limitWidth(FXWindow* bound, FXint percent) {
    widthBound = bound;
    widthPercent = percent;
    recalc();
}

FXint clickableLabel::getDefaultWidth() {
    FXint wanted = FXLabel::getDefaultWidth();
    if (!widthBound) return wanted;
    // The width of the bound is read at each call, not stored, so the cap follows its resizing:
    // 800 pixels at 25 percent allow 200, and a text wanting 150 keeps 150.
    return FXMIN(wanted, widthBound->getWidth() * widthPercent / 100);
}
