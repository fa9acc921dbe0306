// The settings dialog's Colors page: the grade buttons' colours, the
// interface colour of every window and the background of the question and
// answer areas. The main window applies each change at once; a new interface
// colour shows in this dialog first.
#include "settingsdlg/settings.h"

#include "framework/app.h"
#include "framework/color_well.h"
#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "framework/main_window_ids.h"
#include "settingsdlg/settings_rules.h"

namespace {

// Builds a page of eight colour wells from one table and routes each chosen colour to where it
// takes effect. The position k in that table is shared by the builder, the colorWells member and
// the reset. Grade wells send their message straight to the owner, while the interface and
// background wells send theirs to the dialog, whose handlers pass the colour on. The interface
// handler first repaints the dialog through recolor, which walks the widgets that keep() recorded.
// The reset sends the default colours along the same routes a click takes.
const char* const S = "SETTINGS";
// Serves both as the reset colour in the table and as the fallback when the registry has no
// "basecolor" entry, so the two cannot drift apart.
const FXColor DEFAULT_BASE_COLOR = 0xFFC8D0D4;
const FXColor DEFAULT_BACK_COLOR = 0xFFFFFFFF;

// The wells in their order on the page: the grade shown (-1 for the
// interface and background wells), the message and whether the main window
// takes it directly, and the default colour.
struct wellSpec {
    // Indexes gradeColors, so -1 has to be ruled out before it is used.
    int grade;
    FXSelector id;
    bool toMainWindow;
    FXColor defaultColor;
};

// The order is fixed by code below: positions 0 to 3 form the upper half and 4 to 7 the lower, and
// positions 3 and 7 are tested by number as interface and background. Moving a row means changing
// those tests too.
const wellSpec wells[8] = {
    {0, mainWindowIds::ID_GRADE0_COLOR, true, 0xFF8BC3FE},
    {1, mainWindowIds::ID_GRADE1_COLOR, true, 0xFFB5DBF2},
    {2, mainWindowIds::ID_GRADE2_COLOR, true, 0xFFABDFE2},
    {-1, settings::ID_INTERFACE_COLOR, false, DEFAULT_BASE_COLOR},
    {3, mainWindowIds::ID_GRADE3_COLOR, true, 0xFFB9E5D1},
    {4, mainWindowIds::ID_GRADE4_COLOR, true, 0xFFCADFB2},
    {5, mainWindowIds::ID_GRADE5_COLOR, true, 0xFFE2E0C0},
    {-1, settings::ID_BACKGROUND_COLOR, false, DEFAULT_BACK_COLOR},
};

// Indexed by grade, not by well position: the well at position 4 shows grade 3 and so reads
// grade3color.
FXColor myApp::*const gradeColors[6] = {&myApp::grade0color, &myApp::grade1color, &myApp::grade2color,
                                        &myApp::grade3color, &myApp::grade4color, &myApp::grade5color};

}  // namespace

void settings::buildColorsPage(FXComposite* page) {
    FXMatrix* grid = keep(new FXMatrix(page, 4, MATRIX_BY_COLUMNS));
    const char* help = langText("Double click to edit the color.", "Podwójne kliknięcie wywołuje dialog edycji koloru.");
    for (int half = 0; half < 2; half++) {
        // Four empty frames fill one whole matrix row, leaving a 30 pixel gap between the halves.
        // Any other count would shift the labels and wells after them into wrong columns.
        if (half == 1)
            for (int column = 0; column < 4; column++)
                keep(new FXFrame(grid, FRAME_NONE | LAYOUT_FIX_HEIGHT, 0, 0, 0, 30));
        // The matrix fills row by row, so the four labels of a half are created before its four
        // wells; half 1 covers k from 4 to 7.
        for (int k = half * 4; k < half * 4 + 4; k++) {
            if (wells[k].grade >= 0) {
                FXString label = FXString(gradeLabel(wells[k].grade, theApp->grades_buttons_mode)) + ":";
                keep(new FXLabel(grid, label, nullptr, LABEL_NORMAL | LAYOUT_BOTTOM));
            } else if (half == 0) {
                interfaceColorLabel =
                    keep(new FXLabel(grid, langText("Interface:", "Interfejs:"), nullptr, LABEL_NORMAL | LAYOUT_BOTTOM));
            } else {
                backgroundColorLabel =
                    keep(new FXLabel(grid, langText("Background:", "Tło:"), nullptr, LABEL_NORMAL | LAYOUT_BOTTOM));
            }
        }
        for (int k = half * 4; k < half * 4 + 4; k++) {
            // Grade colours come from the application object, the other two from the registry.
            // Once grades and k == 3 are excluded, only the background well at 7 is left.
            FXColor color = wells[k].grade >= 0 ? theApp->*gradeColors[wells[k].grade]
                            : k == 3 ? getApp()->reg().readColorEntry(S, "basecolor", DEFAULT_BASE_COLOR)
                                     : getApp()->reg().readColorEntry(S, "backcolor", DEFAULT_BACK_COLOR);
            colorWells[k] = keep(new myColorWell(grid, color, wells[k].toMainWindow ? getOwner() : this, wells[k].id,
                                                 COLORWELL_NORMAL | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, 105,
                                                 45));
            colorWells[k]->setTipText(help);
            colorWells[k]->setHelpText(help);
        }
    }
    keep(new myButton(page,
                      langText("Set To Defaults\tSet default colors", "Ustaw domyślne\tUstaw domyślne kolory."),
                      nullptr, this, ID_DEFAULT_COLORS, BUTTON_NORMAL));
}

// Every widget of the dialog takes the colour the way the main window's
// widgets do: the editing area of a text field keeps its own background.
void settings::recolor(FXColor color) {
    closeButton->setBackColor(color);
    for (FXColorWell* well : colorWells) well->setBackColor(color);
    // The class name is compared exactly, so a derived class with its own metaclass name takes the
    // last branch. Widgets are coloured independently, which is why the pointer order of the set
    // does not matter.
    for (FXWindow* w : widgets) {
        FXString kind = w->getClassName();
        if (kind == "FXListBox") {
            // The list box creates its arrow button itself, so it is not in the widgets set and
            // has to be found among the children.
            for (FXWindow* child = w->getFirst(); child; child = child->getNext())
                if (child->isMemberOf(FXMETACLASS(FXMenuButton))) child->setBackColor(color);
        } else if (kind == "FXText") {
            FXText* text = static_cast<FXText*>(w);
            text->horizontalScrollBar()->setBackColor(color);
            text->verticalScrollBar()->setBackColor(color);
            // The scroll bars have accessors but the corner between them has none, so it is looked
            // up by class.
            for (FXWindow* child = w->getFirst(); child; child = child->getNext())
                if (child->isMemberOf(FXMETACLASS(FXScrollCorner))) child->setBackColor(color);
        } else if (kind == "FXTextField") {
            static_cast<FXTextField*>(w)->setBaseColor(color);
        } else if (kind == "FXSlider") {
            static_cast<FXSlider*>(w)->setBaseColor(color);
            w->setBackColor(color);
        } else {
            w->setBackColor(color);
        }
    }
}

// The colour itself travels in the pointer argument; the cast through FXuval turns it back into a
// number. The same pointer is then forwarded unchanged under the main window's own id.
long settings::onCmdInterfaceColor(FXObject*, FXSelector, void* ptr) {
    recolor((FXColor)(FXuval)ptr);
    getOwner()->handle(this, FXSEL(SEL_COMMAND, mainWindowIds::ID_BASE_COLOR), ptr);
    return 1;
}

long settings::onCmdBackgroundColor(FXObject*, FXSelector, void* ptr) {
    getOwner()->handle(this, FXSEL(SEL_COMMAND, mainWindowIds::ID_BACK_COLOR), ptr);
    return 1;
}

long settings::onCmdDefaultColors(FXObject*, FXSelector, void*) {
    for (int k = 0; k < 8; k++) {
        FXColor color = wells[k].defaultColor;
        // FALSE keeps the well from notifying its target, so the messages below have to be sent by
        // hand.
        colorWells[k]->setRGBA(color, FALSE);
        void* data = (void*)(FXuval)color;
        // Positions 3 and 7 go through the dialog's handlers, so the interface default also
        // recolours the dialog. The others go to the owner with the well as sender: k = 4 sends
        // ID_GRADE3_COLOR with 0xFFB9E5D1.
        if (k == 3)
            onCmdInterfaceColor(colorWells[k], FXSEL(SEL_COMMAND, ID_INTERFACE_COLOR), data);
        else if (k == 7)
            onCmdBackgroundColor(colorWells[k], FXSEL(SEL_COMMAND, ID_BACKGROUND_COLOR), data);
        else
            getOwner()->handle(colorWells[k], FXSEL(SEL_COMMAND, wells[k].id), data);
    }
    return 1;
}
