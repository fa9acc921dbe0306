// The item image views.
#include "editor/image_viewer.h"

#include "editor/image_drop.h"
#include "editor/image_view_icons.h"
#include "framework/pointer_menu.h"
#include "framework/language.h"
#include "framework/main_window_ids.h"

#include <FX88591Codec.h>
#include <FXUTF16Codec.h>

// Turns menu choices and dropped data into messages to the target; the view itself changes no
// image. The Change and Remove entries send their commands straight to the target, while a
// position entry first stores its value in position and then comes back here as ID_POSITION for
// onCmdPosition to pass on. In a drag, onDNDMotion has to accept an offered type before onDNDDrop
// fetches the data, converts it to UTF-8 and sends on what imageDropOf() makes of it.
FXDEFMAP(imageViewer) imageViewerMap[] = {
    FXMAPFUNC(SEL_COMMAND, imageViewer::ID_POSITION, imageViewer::onCmdPosition),
    FXMAPFUNC(SEL_DND_ENTER, 0, imageViewer::onDNDEnter),
    FXMAPFUNC(SEL_DND_LEAVE, 0, imageViewer::onDNDLeave),
    FXMAPFUNC(SEL_DND_REQUEST, 0, imageViewer::onDNDRequest),
    FXMAPFUNC(SEL_DND_MOTION, 0, imageViewer::onDNDMotion),
    FXMAPFUNC(SEL_DND_DROP, 0, imageViewer::onDNDDrop),
};

FXIMPLEMENT(imageViewer, FXImageView, imageViewerMap, ARRAYNUMBER(imageViewerMap))

imageViewer::imageViewer(FXComposite* p, int pos, bool question, FXObject* tgt, FXSelector sel, FXuint opts, FXint x,
                         FXint y, FXint w, FXint h)
    : FXImageView(p, NULL, tgt, sel, opts, x, y, w, h), isQuestion(question), position(pos) {
    setBackColor(getApp()->getBackColor());
    changeIcon = new FXXPMIcon(getApp(), changeImageIconXpm);
    positionIcon = new FXXPMIcon(getApp(), imagePositionIconXpm);
    removeIcon = new FXXPMIcon(getApp(), removeImageIconXpm);
    // Bound to the member itself, so a new value assigned to position shows in the menu with no
    // further call.
    positionTarget = new FXDataTarget(position, this, ID_POSITION);

    popupMenu = new FXMenuPane(this);
    new FXMenuCommand(popupMenu, langText("Change The Image", "Zmień obrazek"), changeIcon, tgt,
                      mainWindowIds::ID_CHANGE_IMAGE);
    new FXMenuCommand(popupMenu, langText("Remove The Image", "Usuń obrazek"), removeIcon, tgt,
                      mainWindowIds::ID_DISCARD_IMAGE);
    positionMenu = new FXMenuPane(this);
    // The offset from ID_OPTION is the value stored: Middle, ID_OPTION + 2, sets position to 2.
    // FOX marks the entry whose offset equals position, so a value outside 1 to 3 would leave all
    // three unmarked.
    new FXMenuRadio(positionMenu, langText("Top", "Góra"), positionTarget, FXDataTarget::ID_OPTION + 1);
    new FXMenuRadio(positionMenu, langText("Middle", "Środek"), positionTarget, FXDataTarget::ID_OPTION + 2);
    new FXMenuRadio(positionMenu, langText("Bottom", "Dół"), positionTarget, FXDataTarget::ID_OPTION + 3);
    new FXMenuCascade(popupMenu,
                      question ? langText("Questions Image Position", "Pozycja obrazków pytania")
                               : langText("Answers Image Position", "Pozycja obrazków odpowiedzi"),
                      positionIcon, positionMenu);
    // Without this FOX does not treat the view as a drop target, and the drag handlers below would
    // not be called.
    dropEnable();
}

imageViewer::~imageViewer() {
    // The panes are popups, not children of the view, so they are deleted here. They go before the
    // icons and positionTarget because their entries point to these.
    delete popupMenu;
    delete positionMenu;
    delete changeIcon;
    delete positionIcon;
    delete removeIcon;
    delete positionTarget;
}

bool imageViewer::canFocus() const {
    return false;
}

long imageViewer::onRightBtnRelease(FXEvent* event) {
    popUpAtPointer(popupMenu, event);
    return 1;
}

long imageViewer::onCmdPosition(FXObject*, FXSelector, void*) {
    // The value travels as SEL_UPDATE, not SEL_COMMAND, under an id chosen by side, so the
    // receiver must map that message type. The data is the address of position itself: anything
    // written through it changes this view.
    if (target)
        target->handle(this,
                       FXSEL(SEL_UPDATE, isQuestion ? mainWindowIds::ID_QUESTION_IMAGE_POS
                                                    : mainWindowIds::ID_ANSWER_IMAGE_POS),
                       &position);
    return 1;
}

// Drag and drop.

long imageViewer::onDNDEnter(FXObject*, FXSelector, void*) {
    return 1;
}

long imageViewer::onDNDLeave(FXObject*, FXSelector, void*) {
    return 1;
}

long imageViewer::onDNDRequest(FXObject*, FXSelector, void*) {
    return 1;
}

long imageViewer::onDNDMotion(FXObject*, FXSelector, void*) {
    const FXDragType types[] = {textType, stringType, utf8Type, utf16Type};
    for (FXDragType type : types) {
        if (!offeredDNDType(FROM_DRAGNDROP, type)) continue;
        FXDragAction action = inquireDNDAction();
        // The first offered type settles the answer. Another action, such as a link, is not
        // accepted, yet the message still counts as handled.
        if (action == DRAG_COPY || action == DRAG_MOVE) acceptDrop(DRAG_ACCEPT);
        return 1;
    }
    return 0;
}

long imageViewer::onDNDDrop(FXObject*, FXSelector, void*) {
    FXString text;
    // UTF-8 is tried first because it needs no conversion. UTF-16 is read as little-endian, and
    // plain text as Latin-1, where the byte E9 becomes C3 A9.
    if (!getDNDData(FROM_DRAGNDROP, utf8Type, text)) {
        if (getDNDData(FROM_DRAGNDROP, utf16Type, text)) {
            FXUTF16LECodec codec;
            text = codec.mb2utf(text);
        } else if (getDNDData(FROM_DRAGNDROP, textType, text) || getDNDData(FROM_DRAGNDROP, stringType, text)) {
            FX88591Codec codec;
            text = codec.mb2utf(text);
        }
    }
    FXString payload;
    // A drop that holds no image ends here quietly, still reported as handled.
    if (imageDropOf(text, payload) == IMAGE_DROP_NONE || !target) return 1;
    // payload is a local, so the target must copy it if it needs the text after the call.
    return target->handle(this, FXSEL(SEL_COMMAND, mainWindowIds::ID_DROP_IMAGE), &payload);
}
