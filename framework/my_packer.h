// Packing that can leave out the frame's border on the right side, so a child
// packed against the right reaches over it.
#pragma once
#include <fx.h>

class myPacker : public FXPacker {
    FXDECLARE(myPacker)
protected:
    unsigned char noRightBorder;  // non-zero: the right edge of placement is width - padright

    myPacker() : noRightBorder(0) {}

private:
    myPacker(const myPacker&);
    myPacker& operator=(const myPacker&);

public:
    myPacker(FXComposite* p, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
             FXint pl = DEFAULT_SPACING, FXint pr = DEFAULT_SPACING, FXint pt = DEFAULT_SPACING,
             FXint pb = DEFAULT_SPACING, FXint hs = DEFAULT_SPACING, FXint vs = DEFAULT_SPACING,
             unsigned char noRightBorder = 0);

    virtual void layout();
    // Leaves out the right border (true) or draws it; lays out again on a change.
    void setNoRightBorder(bool on);
    bool getNoRightBorder() const { return noRightBorder != 0; }
};
