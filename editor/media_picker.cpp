// The media pickers' shared layout, Pick, Clear and OK.
#include "editor/media_picker.h"
#include "framework/button_nofocus.h"
#include "framework/field_menu.h"
#include "framework/file_icons.h"
#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "framework/main_window_services.h"

// clang-format off
FXDEFMAP(mediaPicker) mediaPickerMap[] = {
    FXMAPFUNCS(SEL_COMMAND, mediaPicker::ID_PICK_ANSWER, mediaPicker::ID_PICK_QUESTION, mediaPicker::onCmdPick),
    FXMAPFUNCS(SEL_COMMAND, mediaPicker::ID_CLEAR_QUESTION, mediaPicker::ID_CLEAR_ANSWER, mediaPicker::onCmdClear),
    FXMAPFUNCS(SEL_UPDATE, mediaPicker::ID_CLEAR_QUESTION, mediaPicker::ID_CLEAR_ANSWER, mediaPicker::onUpdClear),
    FXMAPFUNC(SEL_COMMAND, mediaPicker::ID_ACCEPT, mediaPicker::onCmdOK),
    FXMAPFUNC(SEL_COMMAND, mediaPicker::ID_CANCEL, mediaPicker::onCmdOK),
    FXMAPFUNC(SEL_CHORE, mediaPicker::ID_CANCEL, mediaPicker::onCmdOK),
    FXMAPFUNC(SEL_TIMEOUT, mediaPicker::ID_CANCEL, mediaPicker::onCmdOK),
    FXMAPFUNC(SEL_CLOSE, 0, mediaPicker::onCmdOK),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, mediaPicker::ID_ACCEPT, mediaPicker::onFieldMenu),
};
// clang-format on

FXIMPLEMENT_ABSTRACT(mediaPicker, FXDialogBox, mediaPickerMap, ARRAYNUMBER(mediaPickerMap))

const char* const imagePatterns =
    "*.png,*.gif,*.bmp,*.jpg,*.jpeg,*.jpe,*ico,*.cur,*.tif,*.tiff\nPortable Network Graphics (*.png)\n"
    "Graphics Interchange Format (*.gif)\nDevice-independent bitmap (*.bmp)\nJPEG (*.jpg,*.jpeg,*.jpe)\n"
    "Icon image (*.ico)\nCursor file (*.cur)";

// The text of a pair for the interface language.
static const char* pick(const char* const pair[2]) {
    return langText(pair[0], pair[1]);
}

// The fields are as wide as the longer path, within bounds that keep the
// dialog on the screen.
static FXint fieldColumns(const FXString& question, const FXString& answer) {
    // The longer path sets the width for both fields. Paths of 20 and 50 characters give 50
    // columns, two empty ones give 33, and a path of 120 characters gives 80 and scrolls inside
    // its field.
    return FXCLAMP(33, FXMAX(question.count(), answer.count()), 80);
}

// Only the address of t is kept, and the handlers read the texts and the start folder through it
// later, so t must outlive the dialog. With noAnswer the answer row is still built but disabled,
// which leaves answerField valid for apply() and answerText().
mediaPicker::mediaPicker(FXWindow* owner, const pickerTexts& t, const FXString& question, const FXString& answer,
                         bool noAnswer)
    : FXDialogBox(owner, pick(t.title), DECOR_TITLE | DECOR_BORDER | DECOR_CLOSE), texts(&t) {
    menuIcons = new fieldMenuIcons(getApp());
    FXint columns = fieldColumns(question, answer);
    FXMatrix* grid = new FXMatrix(this, 4, MATRIX_BY_COLUMNS | LAYOUT_FILL_X);
    // One entry describes one row of the grid. The field member points at the class's own pointer,
    // so the loop can store the new widget there.
    struct row {
        const char* const* label;
        FXTextField** field;
        const char* pickCaption[2];
        const char* clearCaption[2];
        FXSelector pickId, clearId;
    };
    const row rows[2] = {
        {t.questionLabel, &questionField, {"&Pick a file", "&Wybierz plik"}, {"&Clear", "W&yczyść"},
         ID_PICK_QUESTION, ID_CLEAR_QUESTION},
        {t.answerLabel, &answerField, {"P&ick a file", "Wy&bierz plik"}, {"C&lear", "Wy&czyść"}, ID_PICK_ANSWER,
         ID_CLEAR_ANSWER},
    };
    // The matrix places its children in the order they are created, four to a row, so each pass
    // must make label, field, Pick and Clear in exactly this order.
    for (const row& r : rows) {
        new FXLabel(grid, pick(r.label), NULL, LABEL_NORMAL | LAYOUT_CENTER_Y);
        *r.field = new FXTextField(grid, columns, this, ID_ACCEPT,
                                   TEXTFIELD_ENTER_ONLY | FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X |
                                       LAYOUT_FILL_COLUMN | LAYOUT_CENTER_Y);
        FXButton* pickButton = new buttonNoFocus(grid, pick(r.pickCaption), NULL, this, r.pickId,
                                                 BUTTON_NORMAL | LAYOUT_FILL_X | LAYOUT_CENTER_Y);
        FXButton* clearButton = new buttonNoFocus(grid, pick(r.clearCaption), NULL, this, r.clearId,
                                                  BUTTON_NORMAL | LAYOUT_FILL_X | LAYOUT_CENTER_Y);
        // Disabling the field also settles the Clear button later on: onUpdClear() looks at the
        // field's state and so does not enable the button again.
        if (noAnswer && r.field == &answerField) {
            answerField->disable();
            pickButton->disable();
            clearButton->disable();
        }
    }
    questionField->setText(question);
    answerField->setText(answer);
    new FXHorizontalSeparator(this, SEPARATOR_GROOVE | LAYOUT_FILL_X);
    FXHorizontalFrame* buttons = new FXHorizontalFrame(this, LAYOUT_FILL_X);
    new myButton(buttons, tr("&OK"), NULL, this, ID_ACCEPT,
                 BUTTON_INITIAL | BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT, 0, 0, 0, 0, 38, 38, 2,
                 2);
}

void mediaPicker::create() {
    FXDialogBox::create();
    questionField->setFocus();  // a text field takes the focus only once it exists
}

mediaPicker::~mediaPicker() {
    // Text copied from a field stays pasteable after the dialog is gone.
    FXTextField* fields[2] = {questionField, answerField};
    // The fields are child widgets that the base destructor deletes, so here they can still hand
    // over their text. The clipboard has one owner at a time, which is why the search ends at the
    // first field that holds it.
    for (FXTextField* field : fields) {
        if (!field || !field->hasClipboard() || !mainWindow) continue;
        FXString text;
        if (field->getDNDData(FROM_CLIPBOARD, stringType, text)) mainWindow->keepClipboardText(text);
        break;
    }
    delete menuIcons;
}

// Serves both Pick buttons, with the selector's ID telling the rows apart.
long mediaPicker::onCmdPick(FXObject*, FXSelector sel, void*) {
    bool answer = FXSELID(sel) == ID_PICK_ANSWER;
    FXTextField* field = answer ? answerField : questionField;
    myFileDialog dialog(this, pick(answer ? texts->answerPick : texts->questionPick), 0, 0, 0, 500, 300);
    dialog.setPatternList(texts->patterns);
    // A path already in the field decides where the file dialog opens. The remembered folder
    // counts only for an empty field, and if that is empty too the dialog keeps its own default.
    if (!field->getText().empty())
        dialog.setFilename(field->getText());
    else if (!texts->startFolder->empty())
        dialog.setDirectory(*texts->startFolder);
    // Cancelling leaves the field and the remembered folder as they were, and picked() is not
    // called.
    if (!dialog.execute()) return 1;
    *texts->startFolder = dialog.getDirectory();
    field->setText(dialog.getFilename());
    // Called after the field is set, so an override that reads questionText() or answerText()
    // already sees the new path.
    picked(answer, field->getText());
    return 1;
}

long mediaPicker::onCmdClear(FXObject*, FXSelector sel, void*) {
    bool answer = FXSELID(sel) == ID_CLEAR_ANSWER;
    (answer ? answerField : questionField)->setText(FXString::null);
    // As with picked(), the field has its new, empty text before the override runs.
    cleared(answer);
    return 1;
}

long mediaPicker::onUpdClear(FXObject* sender, FXSelector sel, void*) {
    FXTextField* field = FXSELID(sel) == ID_CLEAR_ANSWER ? answerField : questionField;
    // Clear is available only when there is something to clear and the row is in use, so a
    // disabled answer row keeps its button grey even when it shows a path.
    bool enabled = field->isEnabled() && !field->getText().empty();
    sender->handle(this, FXSEL(SEL_COMMAND, enabled ? ID_ENABLE : ID_DISABLE), NULL);
    return 1;
}

long mediaPicker::onCmdOK(FXObject*, FXSelector, void*) {
    if (!shown()) return 1;  // applied once, whichever way out came first
    // The override runs while the dialog is still up and the fields hold their final texts. The
    // modal run then ends with TRUE for Escape as for OK, so its result does not tell the caller
    // which way out was taken. hide() comes last and makes the check above stop a second message.
    apply();
    getApp()->stopModal(this, TRUE);
    hide();
    return 1;
}

long mediaPicker::onFieldMenu(FXObject* sender, FXSelector, void* ptr) {
    popUpFieldMenu(this, static_cast<FXTextField*>(sender), static_cast<FXEvent*>(ptr), *menuIcons);
    return 1;
}
