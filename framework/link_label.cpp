// The web-link label: a blue caption under a hand cursor that opens its
// address through the framework's opener.
#include "framework/link_label.h"

#include <cstring>
#include <strings.h>

#include "framework/app.h"
#include "framework/opener.h"

FXDEFMAP(FXLinkLabel) FXLinkLabelMap[] = {
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXLinkLabel::onLeftBtnPress),
    FXMAPFUNC(SEL_TIMEOUT, FXLinkLabel::ID_TIMER, FXLinkLabel::onTimer),
};

FXIMPLEMENT(FXLinkLabel, FXLabel, FXLinkLabelMap, ARRAYNUMBER(FXLinkLabelMap))

bool isClickableWebAddress(const FXString& url) {
    static const char* const schemes[] = {"http://", "https://", "ftp://"};
    for (const char* scheme : schemes)
        if (strncasecmp(url.text(), scheme, strlen(scheme)) == 0) return true;
    return false;
}

FXLinkLabel::FXLinkLabel(FXComposite* p, const FXString& text, FXIcon* icon, FXuint opts, FXint x, FXint y, FXint w,
                         FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXLabel(p, text, icon, opts, x, y, w, h, pl, pr, pt, pb) {
    setDefaultCursor(getApp()->getDefaultCursor(DEF_HAND_CURSOR));
    setTextColor(FXRGB(0, 0, 255));
}

FXLinkLabel::~FXLinkLabel() {
    // The wait cursor is the application's: a label closed within the second
    // after its click must not leave it on for good.
    if (getApp()->hasTimeout(this, ID_TIMER)) {
        getApp()->removeTimeout(this, ID_TIMER);
        getApp()->endWaitCursor();
    }
}

long FXLinkLabel::onLeftBtnPress(FXObject*, FXSelector, void*) {
    FXString url = getTipText();
    if (url.empty()) return 1;
    if (!isClickableWebAddress(url)) {
        theApp->beep();
        return 1;
    }
    // A second click within the second reuses the wait cursor already begun,
    // as the one pending time-out can end only one.
    bool waiting = getApp()->hasTimeout(this, ID_TIMER);
    if (!waiting) getApp()->beginWaitCursor();
    if (openExternally(url)) {
        getApp()->addTimeout(this, ID_TIMER, 1000);
    } else {
        if (!waiting) getApp()->endWaitCursor();
        theApp->beep();
    }
    return 1;
}

long FXLinkLabel::onTimer(FXObject*, FXSelector, void*) {
    getApp()->endWaitCursor();
    return 1;
}
