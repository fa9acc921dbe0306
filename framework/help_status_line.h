// The main window's status line. A label's or button's help text "@" stands
// for its tooltip followed by a period; the status line shows it so for every
// widget of every window, whoever made it and however its help was set.
#pragma once
#include <fx.h>

class helpStatusLine : public FXStatusLine {
    FXDECLARE(helpStatusLine)
protected:
    helpStatusLine() {}

public:
    explicit helpStatusLine(FXComposite* p, FXObject* tgt = nullptr, FXSelector sel = 0);

    // The help a widget hands over while the pointer rests on it.
    long onCmdSetStringValue(FXObject* sender, FXSelector sel, void* ptr);

private:
    helpStatusLine(const helpStatusLine&);
    helpStatusLine& operator=(const helpStatusLine&);
};

// The help shown for a widget whose help part is `help` and tooltip `tip`:
// a help beginning with "@" is the tip, with a period added when it has none.
FXString shownHelp(const FXString& help, const FXString& tip);
