// The packer without a right border.
#include "framework/my_packer.h"

FXIMPLEMENT(myPacker, FXPacker, NULL, 0)

myPacker::myPacker(FXComposite* p, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt,
                   FXint pb, FXint hs, FXint vs, unsigned char noRightBorder)
    : FXPacker(p, opts, x, y, w, h, pl, pr, pt, pb, hs, vs), noRightBorder(noRightBorder) {}

void myPacker::layout() {
    if (!noRightBorder) {
        FXPacker::layout();
        return;
    }
    // The toolkit's placement runs unchanged on a right padding lessened by the
    // border, which moves exactly the right edge to width - padright.
    FXint savedPadRight = padright;
    padright -= border;
    FXPacker::layout();
    padright = savedPadRight;
}

void myPacker::setNoRightBorder(bool on) {
    if (getNoRightBorder() == on) return;
    noRightBorder = on ? 1 : 0;
    recalc();
}
