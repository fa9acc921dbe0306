// The bar of Find options above the main window's text areas. It only builds
// the widgets; each sends its own main-window id (main_window_ids.h) to the
// target, whose Find handlers keep the options and set the widgets' states.
#pragma once
#include <fx.h>

class searchPanel : public FXHorizontalFrame {
    FXDECLARE(searchPanel)
protected:
    FXMenuPane* optionsMenu;  // the three checks behind the "..." title; a pane is no child, so the bar deletes it

    searchPanel() : optionsMenu(NULL) {}

private:
    searchPanel(const searchPanel&);
    searchPanel& operator=(const searchPanel&);

public:
    searchPanel(FXComposite* p, FXObject* target);
    virtual ~searchPanel();

    // The font of the bar's own buttons (the Categories button), set when the
    // interface font changes.
    void setFont(FXFont* font);
};
