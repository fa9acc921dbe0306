// Drawing the program's picture from its window icon.
#include "mainwin/program_picture.h"
#include "engine/log.h"
#include "framework/program_icon.h"

// Paints a 320x180 icon in layers: background, border, the program's icon scaled to 64x64, then
// the bold name and the version, each centred by its measured width.
FXIcon* makeProgramPicture(FXApp* app, FXColor background) {
    const FXint w = 320, h = 180;
    FXIcon* picture = new FXIcon(app, nullptr, 0, IMAGE_OPAQUE, w, h);
    // The picture needs its display-side pixmap before the device context below can draw into it.
    picture->create();
    FXXPMIcon card(app, programIconXpm);
    card.scale(64, 64);
    card.create();
    FXFont title(app, "helvetica", 20, FXFont::Bold);
    title.create();
    FXDCWindow dc(picture);
    dc.setForeground(background);
    dc.fillRectangle(0, 0, w, h);
    dc.setForeground(app->getShadowColor());
    dc.drawRectangle(0, 0, w - 1, h - 1);
    dc.drawIcon(&card, (w - 64) / 2, 24);
    dc.setForeground(app->getForeColor());
    dc.setFont(&title);
    FXString name = "Tessavoran";
    // drawText takes the baseline, hence the ascent: the name's top is at 24 + 64 + 16 = 104.
    dc.drawText((w - title.getTextWidth(name)) / 2, 24 + 64 + 16 + title.getFontAscent(), name);
    dc.setFont(app->getNormalFont());
    FXString version = CORE_VERSION;
    dc.drawText((w - app->getNormalFont()->getTextWidth(version)) / 2, h - 20, version);
    return picture;
}
