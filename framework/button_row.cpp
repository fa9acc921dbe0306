// Reversed button rows. The toolkit has no packing option for it and no way
// to insert a child before another, but re-parenting a child to its own
// parent in front of the first child only relinks the child list; done for
// each child in turn it reverses the row.
#include "framework/button_row.h"
#include "framework/toolkit_behaviour.h"

FXIMPLEMENT(myHorizontalFrame, FXHorizontalFrame, NULL, 0)
FXIMPLEMENT(myColorDialog, FXColorDialog, NULL, 0)
FXIMPLEMENT(myFontDialog, FXFontDialog, NULL, 0)

void reverseChildren(FXWindow* row) {
    FXWindow* first = row->getFirst();
    if (!first) return;
    for (FXWindow* child = first->getNext(); child;) {
        FXWindow* next = child->getNext();
        child->reparent(row, row->getFirst());
        child = next;
    }
}

// The toolkit hides LAYOUT_RESERVED_1 from getLayoutHints(), so the bit is
// looked for in the options the row was built with.
myHorizontalFrame::myHorizontalFrame(FXComposite* parent, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl,
                                     FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXHorizontalFrame(parent, opts, x, y, w, h, pl, pr, pt, pb, hs, vs),
      reversePending((opts & LAYOUT_RESERVED_1) && buttonRowsReversed(getApp())) {}

void myHorizontalFrame::create() {
    if (reversePending) {
        reversePending = false;
        reverseChildren(this);
    }
    FXHorizontalFrame::create();
}

// The selectors build their rows in their constructors, so the order and the
// hot keys are settled right after them.
myColorDialog::myColorDialog(FXWindow* owner, const FXString& name, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXColorDialog(owner, name, opts, x, y, w, h) {
    if (buttonRowsReversed(getApp())) reverseChildren(colorbox->acceptButton()->getParent());
    hotKeys.takeOver(this);
}

myFontDialog::myFontDialog(FXWindow* owner, const FXString& name, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXFontDialog(owner, name, opts, x, y, w, h) {
    if (buttonRowsReversed(getApp())) reverseChildren(fontbox->acceptButton()->getParent());
    hotKeys.takeOver(this);
    // The Polish labels of the selector's rows need more than the width asked for.
    if (getDefaultWidth() > getWidth()) setWidth(getDefaultWidth());
}
