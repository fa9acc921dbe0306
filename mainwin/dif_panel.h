// The strip above the question and answer panes that tells why the shown
// item counts as difficult (its reviews, interval, last grade and age) and
// offers to edit it, move it back to the queue or delete it, with a help
// button that explains difficult items and can be switched off for good.
#pragma once
#include <fx.h>

class difPanel : public FXHorizontalFrame {
    FXDECLARE(difPanel)
protected:
    difPanel() {}

private:
    difPanel(const difPanel&);
    difPanel& operator=(const difPanel&);

public:
    enum { ID_HELP = 62, ID_LAST };

    // The three action buttons send their commands to mainWindow.
    difPanel(FXComposite* parent, FXObject* mainWindow);
    virtual ~difPanel();
    // Fills the figures (the creation time is the item's id) and shows the strip.
    void showItem(int reviews, int interval, int grade, FXuint createdAt);
    // The labels and the action buttons take the font (the help button keeps its own).
    void setFont(FXFont* font);
    // The labels and the buttons take the colour; the strip's own frame keeps its.
    virtual void setBackColor(FXColor c);
    long onCmdHelp(FXObject*, FXSelector, void*);

    FXLabel* reviewsLabel = nullptr;
    FXLabel* intervalLabel = nullptr;
    FXLabel* gradeLabel = nullptr;
    FXLabel* lifetimeLabel = nullptr;
    FXButton* helpButton = nullptr;
    FXButton* editButton = nullptr;
    FXButton* resetButton = nullptr;
    FXButton* deleteButton = nullptr;

private:
    FXIcon* deleteIcon = nullptr;  // ours: the buttons' pictures
    FXIcon* editIcon = nullptr;
    FXIcon* resetIcon = nullptr;
    FXIcon* helpIcon = nullptr;
};
