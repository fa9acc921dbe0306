// The program's colour well.
#include "framework/color_well.h"
#include "framework/button_row.h"

// Answers a double click on the well by offering it to the target first, then running a modal
// colour selector that reports back to the well.
FXDEFMAP(myColorWell) myColorWellMap[] = {
    FXMAPFUNC(SEL_DOUBLECLICKED, 0, myColorWell::onDoubleClicked),
};

FXIMPLEMENT(myColorWell, FXColorWell, myColorWellMap, ARRAYNUMBER(myColorWellMap))

myColorWell::myColorWell(FXComposite* parent, FXColor color, FXObject* target, FXSelector sel, FXuint opts, FXint x,
                         FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXColorWell(parent, color, target, sel, opts, x, y, w, h, pl, pr, pt, pb) {}

long myColorWell::onDoubleClicked(FXObject*, FXSelector, void*) {
    // The target may take the double click for itself, as with the toolkit's well.
    if (target && target->tryHandle(this, FXSEL(SEL_DOUBLECLICKED, message), (void*)(FXuval)rgba)) return 1;
    if (options & COLORWELL_SOURCEONLY) return 1;
    FXColor old = getRGBA();
    myColorDialog dialog(this, tr("Color Dialog"));
    // The selector's messages come to the well under ID_COLORDIALOG, so the inherited handlers
    // apply each edit while execute() is still running.
    dialog.setTarget(this);
    dialog.setSelector(ID_COLORDIALOG);
    dialog.setRGBA(old);
    dialog.setOpaqueOnly(isOpaqueOnly());
    // The well may already show an edited colour, so cancelling sets the saved one; TRUE notifies
    // the target too.
    if (!dialog.execute()) setRGBA(old, TRUE);
    return 1;
}
