// A label that opens its web address in the browser when clicked (the About
// box, the version check).
#pragma once
#include <fx.h>

// True for the addresses a click may open: http, https and ftp ones (the
// scheme in any case). A label's address comes from outside texts, so a click
// never starts a local file or program.
bool isClickableWebAddress(const FXString& url);

class FXLinkLabel : public FXLabel {
    FXDECLARE(FXLinkLabel)
protected:
    FXLinkLabel() {}

private:
    FXLinkLabel(const FXLinkLabel&);
    FXLinkLabel& operator=(const FXLinkLabel&);

public:
    enum {
        ID_TIMER = FXLabel::ID_LAST,  // ends the wait cursor a while after the browser was started
        ID_LAST
    };

    // text is the caption, a tab and the address; the address becomes the tip.
    FXLinkLabel(FXComposite* p, const FXString& text, FXIcon* icon = NULL, FXuint opts = LABEL_NORMAL, FXint x = 0,
                FXint y = 0, FXint w = 0, FXint h = 0, FXint pl = DEFAULT_PAD, FXint pr = DEFAULT_PAD,
                FXint pt = DEFAULT_PAD, FXint pb = DEFAULT_PAD);
    virtual ~FXLinkLabel();

    long onLeftBtnPress(FXObject*, FXSelector, void*);
    long onTimer(FXObject*, FXSelector, void*);
};
