// The settings dialog's Grades page: the labels and heights of the main
// window's grade buttons and the weight of each grade in the feedback that
// trains the neural network. Everything here takes effect at once.
#include "settingsdlg/settings.h"

#include "engine/ann.h"
#include "framework/app.h"
#include "framework/help_window.h"
#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "framework/main_window_services.h"
#include "settingsdlg/settings_rules.h"

namespace {

// Builds the three groups of the page and binds their number fields and sliders to variables
// through data targets. A data target stores the new value first and then calls the handler, so
// the handlers correct a value already in place, and the widgets pick up the result when they next
// update. Paddings are bound directly to the options in theApp, while weights are bound to the
// dialog's copy of the engine's weights, which is written back whole after a change. Padding and
// height changes end with a call that lays out the main window's grade buttons again.
int myApp::*const paddings[6] = {&myApp::gr0_pad, &myApp::gr1_pad, &myApp::gr2_pad,
                                 &myApp::gr3_pad, &myApp::gr4_pad, &myApp::gr5_pad};

const char* const englishLabelRows[] = {"Words (Ideal, Good, Pass, etc.)", "Numbers (5-0)", "Letters (A-F)"};
// Polish has no row for words, so the same row number means different labels in the two languages:
// row 0 is words in English but numbers in Polish.
const char* const polishLabelRows[] = {"Liczby (5-0)", "Litery (A-F)"};

}  // namespace

void settings::buildGradesPage(FXComposite* page) {
    FXHorizontalFrame* row = keep(new FXHorizontalFrame(page, LAYOUT_FILL_X | LAYOUT_FILL_Y));
    const FXuint GROUP = GROUPBOX_NORMAL | FRAME_GROOVE | LAYOUT_FILL_Y;
    const FXuint LIST = FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X;
    bool polish = interfaceLanguage == 2;

    FXGroupBox* labels =
        keep(new FXGroupBox(row, langText("Labels on grade-buttons", "Napisy na przyciskach ocen"), GROUP));
    gradeLabelsList = keep(new FXListBox(labels, getOwner(), mainWindowIds::ID_UPDATE_GRADE_BUTTONS, LIST));
    // Must match the length of the table chosen by language, as the loop below indexes it up to
    // this count.
    int rows = polish ? 2 : 3;
    for (int k = 0; k < rows; k++) gradeLabelsList->appendItem(polish ? polishLabelRows[k] : englishLabelRows[k]);
    gradeLabelsList->setNumVisible(rows);
    // The stored mode is not used as a row directly; gradeLabelsRow also takes the language
    // because the Polish list is one row shorter.
    gradeLabelsList->setCurrentItem(gradeLabelsRow(theApp->grades_buttons_mode, polish));

    FXGroupBox* heights =
        keep(new FXGroupBox(row, langText("Grades' buttons height", "Wysokość przycisków ocen"), GROUP));
    FXListBox* heightsList = keep(new FXListBox(heights, this, ID_GRADE_HEIGHTS, LIST));
    heightsList->appendItem(langText("Fixed height (by padding)", "Stała wysokość"));
    heightsList->appendItem(langText("Auto-scalled height", "Automatycznie skalowana wysokość"));
    heightsList->setNumVisible(2);
    FXMatrix* paddingGrid = keep(new FXMatrix(heights, 2, MATRIX_BY_COLUMNS));
    keep(new FXLabel(paddingGrid, langText("Grade:", "Ocena:")));
    keep(new FXLabel(paddingGrid, langText("Height:", "Wysokość:")));
    // Rows run from grade 5 down to 0 while the arrays start at grade 0, so everything is indexed
    // by grade and not by row.
    for (int grade = 5; grade >= 0; grade--) {
        // The target holds the address of the option itself, so a typed number is already in
        // theApp when onCmdPadding runs.
        paddingTargets[grade].connect(theApp->*paddings[grade], this, ID_PADDING);
        keep(new FXLabel(paddingGrid, gradeLabel(grade, theApp->grades_buttons_mode), nullptr,
                         LABEL_NORMAL | LAYOUT_CENTER_Y));
        // Without TEXTFIELD_LIMITED the 4 columns are only a width, so longer numbers can be
        // typed; onCmdPadding clamps them.
        keep(new FXTextField(paddingGrid, 4, &paddingTargets[grade], FXDataTarget::ID_VALUE,
                             TEXTFIELD_INTEGER | FRAME_SUNKEN | FRAME_THICK));
    }

    FXGroupBox* weights = keep(new FXGroupBox(row, langText("Grades' weights", "Wagi ocen"), GROUP | LAYOUT_FILL_X));
    // Loads the engine's weights into a member, not a local array, because the data targets keep
    // pointing at it after this method returns.
    get_grade_multipliers(gradeWeights);
    FXMatrix* weightGrid = keep(new FXMatrix(weights, 4, MATRIX_BY_COLUMNS | LAYOUT_FILL_X));
    for (int grade = 5; grade >= 0; grade--) {
        weightTargets[grade].connect(gradeWeights[grade], this, ID_WEIGHT);
        keep(new FXLabel(weightGrid, gradeLabel(grade, theApp->grades_buttons_mode), nullptr,
                         LABEL_NORMAL | LAYOUT_CENTER_Y));
        // The slider and the text field beside it share one data target, so a change in either
        // shows in the other.
        FXSlider* slider =
            keep(new FXSlider(weightGrid, &weightTargets[grade], FXDataTarget::ID_VALUE,
                              SLIDER_HORIZONTAL | SLIDER_INSIDE_BAR | LAYOUT_FILL_X | LAYOUT_FILL_COLUMN |
                                  LAYOUT_CENTER_Y | LAYOUT_FIX_WIDTH,
                              0, 0, 120, 0));
        // Bounds the slider only. A number typed in the field, such as 200, can lie outside this
        // range and reaches onCmdWeight, which passes it to correctGradeWeight.
        slider->setRange(25, 150);
        keep(new FXTextField(weightGrid, 4, &weightTargets[grade], FXDataTarget::ID_VALUE,
                             TEXTFIELD_INTEGER | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK | LAYOUT_CENTER_Y));
        keep(new FXLabel(weightGrid, langText("% of the last interval", "% ostatniego interwału"), nullptr,
                         LABEL_NORMAL | LAYOUT_CENTER_Y));
    }
    FXHorizontalFrame* buttons = keep(new FXHorizontalFrame(weights, LAYOUT_FILL_X));
    keep(new myButton(buttons,
                      langText("Set To Defaults\tSet default grade weights", "Ustaw domyślne\tUstaw domyślne wagi ocen"),
                      nullptr, this, ID_DEFAULT_WEIGHTS, BUTTON_NORMAL));
    keep(new myButton(buttons, langText("Instruction", "Instrukcja"), nullptr, this, ID_WEIGHTS_INSTRUCTION,
                      BUTTON_NORMAL | LAYOUT_RIGHT));
}

// A slider released or a field left after a change; while a slider is
// dragged, its data target only keeps the value.
long settings::onCmdWeight(FXObject* sender, FXSelector, void*) {
    // The sender is the data target, not the slider or field, so comparing addresses tells which
    // grade changed.
    for (int grade = 0; grade < 6; grade++)
        if (sender == &weightTargets[grade]) correctGradeWeight(gradeWeights, grade);
    // Comes after the correction, so that the engine receives the corrected weight; all six are
    // passed even when one changed.
    set_grade_multipliers(gradeWeights);
    return 1;
}

// The engine owns the default values, so they are set there and then read back. Without the second
// call the sliders would keep the old weights, and the next change would write them back over the
// defaults.
long settings::onCmdDefaultWeights(FXObject*, FXSelector, void*) {
    set_default_grade_multipliers();
    get_grade_multipliers(gradeWeights);
    return 1;
}

long settings::onCmdWeightsInstruction(FXObject*, FXSelector, void*) {
    help_window instruction(
        this, langText("Instruction for grades calibration", "Instrukcja ustawiania wag ocen"),
        langText("These settings don't have direct influence on intervals ANN returns just now\n(after pressing a "
                 "grade), but have influence on feedback data for training ANN:\na grade with setting of 100% gives "
                 "ANN feedback that last interval was just right,\nabove 100% tells that last interval should have "
                 "been longer, below 100%: shorter.",
                 "Te ustawienia nie mają bezpośredniego wpływu na interwały, które sztuczna sieć neuronowa\nzwraca "
                 "teraz (tj. tuż po wybraniu oceny), ale mają wpływ na dane używane do trenowania SSN:\nocena, która "
                 "ma ustawienie 100% da SSN informację zwrotną iż ostatni interwał był w sam raz,\nocena z "
                 "ustawieniem ponad 100% da informację zwrotną: interwał powinien był być dłuższy,\na ocena z "
                 "ustawieniem poniżej 100%: ostatni interwał powininen był być krótszy."));
    // Runs the window modally and returns once it is closed, so a local object lives long enough.
    instruction.execute(PLACEMENT_OWNER);
    return 1;
}

long settings::onCmdPadding(FXObject* sender, FXSelector, void*) {
    // The data target has already stored the typed number in the option; it is replaced by its
    // clamped value before the buttons are laid out, so the layout does not use an out-of-range
    // padding.
    for (int grade = 0; grade < 6; grade++)
        if (sender == &paddingTargets[grade]) theApp->*paddings[grade] = clampPadding(theApp->*paddings[grade]);
    mainWindow->layoutGradeButtons();
    return 1;
}

long settings::onCmdGradeHeights(FXObject*, FXSelector, void* ptr) {
    // Row 1 is the automatic height and row 0 the fixed one. The paddings are left as they are, so
    // switching back to fixed height finds them unchanged.
    theApp->auto_scalling_grades_height = (FXival)ptr == 1;
    mainWindow->relayoutGradeButtons();
    return 1;
}

// The reverse of onCmdGradeHeights: turns the flag into row 0 or 1, in an FXint because
// ID_SETINTVALUE reads one through the pointer.
long settings::onUpdGradeHeights(FXObject* sender, FXSelector, void*) {
    FXint row = theApp->auto_scalling_grades_height ? 1 : 0;
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETINTVALUE), &row);
    return 1;
}
