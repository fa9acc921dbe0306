// The main window's own geometry on every layout pass: the mode buttons'
// padding on a short column and the grade buttons' proportional heights.
// Each step compares against the height it last worked for, so a plain
// repaint changes nothing.
#include "framework/app.h"
#include "framework/button_push.h"
#include "framework/my_packer.h"
#include "mainwin/main_layout.h"
#include "mainwin/vd_window.h"

static int modeFitColumnHeight = 0;   // the button column's height at the last mode-button fit
static int gradeFitColumnHeight = 0;  // the button column's height at the last grade-button fit

void vd_window::layout() {
    FXMainWindow::layout();
    if (isMinimized()) return;
    int column = buttonColumn->getHeight();
    if (reviewButton->shown() && column != modeFitColumnHeight) {
        modeButtonsMetrics m = {true,
                                inputButton->shown() != 0,
                                newButton->shown() != 0,
                                forceButton->shown() != 0,
                                forceButton->getDefaultHeight(),
                                inputButton->getDefaultHeight(),
                                newButton->getDefaultHeight(),
                                inputButton->getPadTop(),
                                newButton->getPadTop()};
        int pad = modeButtonPadding(modeButtonsOverflow(m, column), m.newShown);
        FXButton* buttons[2] = {inputButton, newButton};
        for (FXButton* b : buttons) {
            if (b == newButton && !m.newShown) continue;
            b->setPadTop(pad);
            b->setPadBottom(pad);
        }
        modeFitColumnHeight = column;
    }
    if (column != gradeFitColumnHeight) {
        if (theApp->auto_scalling_grades_height || !gradeButtonsFit()) {
            layoutGradeButtons();
        } else {
            for (FXButton* b : gradeButtons) b->setLayoutHints(b->getLayoutHints() & ~LAYOUT_FIX_HEIGHT);
        }
        gradeFitColumnHeight = column;
        buttonColumn->layout();
    }
}

void vd_window::layoutGradeButtons() {
    const int weights[6] = {theApp->gr0_pad, theApp->gr1_pad, theApp->gr2_pad,
                            theApp->gr3_pad, theApp->gr4_pad, theApp->gr5_pad};
    int heights[6];
    gradeButtonHeights(weights, buttonColumn->getHeight() - stopButton->getHeight(), heights);
    for (int g = 0; g < 6; g++) {
        gradeButtons[g]->setLayoutHints(gradeButtons[g]->getLayoutHints() | LAYOUT_FIX_HEIGHT);
        gradeButtons[g]->setHeight(heights[g]);
    }
}

bool vd_window::gradeButtonsFit() {
    int needed = 0;
    for (FXButton* b : gradeButtons) needed += b->getDefaultHeight();
    return needed <= buttonColumn->getHeight() - stopButton->getHeight();
}
