// The web link dialog: its fields, their Clear buttons and pop-up menu, and
// the target's scheme rule.
#include "framework/link_dialog.h"
#include "framework/hotkey_button.h"
#include "framework/text_utils.h"

#include <cstring>

#include "framework/button_nofocus.h"
#include "framework/button_row.h"
#include "framework/field_menu.h"
#include "framework/language.h"

// Takes a link's name and target through two text fields and gives them back from getLink once the
// dialog is accepted. The target passes linkTargetShown on its way into the field and
// linkTargetTyped on its way out, so the user need not see or type the usual scheme. The dialog
// keeps no copy of either text: the handlers read the fields themselves, and FOX's repeated update
// messages keep OK and the Clear buttons in step with them. OK and Enter in the target field end
// in the same FXDialogBox accept handler.
FXDEFMAP(linkDialog) linkDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, linkDialog::ID_CLEAR_NAME, linkDialog::onCmdClearName),
    FXMAPFUNC(SEL_COMMAND, linkDialog::ID_CLEAR_TARGET, linkDialog::onCmdClearTarget),
    FXMAPFUNC(SEL_COMMAND, linkDialog::ID_NAME, linkDialog::onCmdName),
    FXMAPFUNC(SEL_COMMAND, linkDialog::ID_TARGET, linkDialog::onCmdTarget),
    FXMAPFUNC(SEL_COMMAND, linkDialog::ID_OK, FXDialogBox::onCmdAccept),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, linkDialog::ID_NAME, linkDialog::onFieldMenu),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, linkDialog::ID_TARGET, linkDialog::onFieldMenu),
    FXMAPFUNC(SEL_UPDATE, linkDialog::ID_OK, linkDialog::onUpdOK),
    FXMAPFUNC(SEL_UPDATE, linkDialog::ID_CLEAR_TARGET, linkDialog::onUpdClearTarget),
    FXMAPFUNC(SEL_UPDATE, linkDialog::ID_CLEAR_NAME, linkDialog::onUpdClearName),
};

// Messages that the map does not name, ID_CANCEL and ID_ACCEPT among them, fall through to
// FXDialogBox, which ends the modal run.
FXIMPLEMENT(linkDialog, FXDialogBox, linkDialogMap, ARRAYNUMBER(linkDialogMap))

namespace {

// linkTargetShown cuts off 7 characters, the length of this text, so the two must change together.
const char* const HTTP = "http://";

// Enables or disables the widget that asked for its state.
long enableWhen(FXObject* sender, FXObject* self, bool enabled) {
    // FOX asks by SEL_UPDATE and expects the answer as a command sent back to the asking widget.
    sender->handle(self, FXSEL(SEL_COMMAND, enabled ? FXWindow::ID_ENABLE : FXWindow::ID_DISABLE), NULL);
    return 1;
}

}  // namespace

FXString linkTargetShown(const FXString& target) {
    return startsWith(target.text(), HTTP) ? target.mid(7, target.length() - 7) : target;
}

FXString linkTargetTyped(const FXString& typed) {
    const char* t = typed.text();
    if (startsWith(t, HTTP) || startsWith(t, "https://") || startsWith(t, "file://")) return typed;
    // The length is tested first so that index 2 lies within the text. "C:\a.txt" is kept as a
    // path.
    if (typed.length() > 2 && typed[1] == ':' && typed[2] == '\\') return typed;
    return HTTP + typed;
}

linkDialog::linkDialog(FXWindow* owner, const FXString& name, const FXString& target)
    : FXDialogBox(owner, langText("Web Link", "Odnośnik www"), DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, 1, 1, 1, 1) {
    menuIcons = new fieldMenuIcons(getApp());

    // The matrix fills row by row in order of creation: label, field, Clear button. A widget added
    // in between would shift all that follow.
    FXMatrix* matrix = new FXMatrix(this, 3, MATRIX_BY_COLUMNS | LAYOUT_FILL_X);
    new FXLabel(matrix,
                langText("Link's name:\tVisible (in question or answer field) link's name\t@",
                         "Nazwa odnośnika:\tWidoczna w polu pytania/odpowiedzi nazwa odnośnika.\t@"),
                NULL, LABEL_NORMAL | LAYOUT_CENTER_Y);
    nameField = new FXTextField(matrix, 57, this, ID_NAME,
                                TEXTFIELD_ENTER_ONLY | FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_COLUMN,
                                0, 0, 0, 0, 2, 2, 2, 2);
    nameField->setText(name);
    new buttonNoFocus(matrix, langText("&Clear", "W&yczyść"), NULL, this, ID_CLEAR_NAME,
                      BUTTON_NORMAL | LAYOUT_FILL_X | LAYOUT_CENTER_Y);
    new FXLabel(matrix,
                langText("Link's target:\tThe target URL that will be opened in a web-browser\t@",
                         "Docelowy adres:\tDocelowy adres URL, który zostanie otwarty w przeglądarce.\t@"),
                NULL, LABEL_NORMAL | LAYOUT_CENTER_Y);
    // TEXTFIELD_ENTER_ONLY matters here: without it the field would also send its command on
    // losing the focus, and onCmdTarget could then accept the dialog when the user merely moved
    // away.
    targetField = new FXTextField(matrix, 57, this, ID_TARGET,
                                  TEXTFIELD_ENTER_ONLY | FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X |
                                      LAYOUT_FILL_COLUMN);
    targetField->setText(linkTargetShown(target));
    new buttonNoFocus(matrix, langText("C&lear", "Wy&czyść"), NULL, this, ID_CLEAR_TARGET,
                      BUTTON_NORMAL | LAYOUT_FILL_X | LAYOUT_CENTER_Y);

    new FXHorizontalSeparator(this, SEPARATOR_GROOVE | LAYOUT_FILL_X);
    FXHorizontalFrame* buttons = new myHorizontalFrame(this, LAYOUT_RESERVED_1 | LAYOUT_FILL_X | PACK_UNIFORM_WIDTH);
    new myButton(buttons, tr("&OK"), NULL, this, ID_OK,
                 BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT, 0, 0, 0, 0, 38, 38, 2, 2);
    new myButton(buttons, tr("&Cancel"), NULL, this, ID_CANCEL, FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT, 0, 0, 0,
                 0, 38, 38, 2, 2);
}

void linkDialog::create() {
    FXDialogBox::create();
    if (!nameField->getText().empty() && targetField->getText().empty())
        targetField->setFocus();
    else
        nameField->setFocus();
}

// The widgets are children of the dialog and go with it; the icon set is not one of them and needs
// its own delete.
linkDialog::~linkDialog() {
    delete menuIcons;
}

void linkDialog::getLink(FXString& name, FXString& target) const {
    name = nameField->getText();
    target = linkTargetTyped(targetField->getText());
}

long linkDialog::onCmdClearName(FXObject*, FXSelector, void*) {
    nameField->setText(FXString::null);
    return 1;
}

long linkDialog::onCmdClearTarget(FXObject*, FXSelector, void*) {
    targetField->setText(FXString::null);
    return 1;
}

long linkDialog::onUpdClearName(FXObject* sender, FXSelector, void*) {
    return enableWhen(sender, this, !nameField->getText().empty());
}

long linkDialog::onUpdClearTarget(FXObject* sender, FXSelector, void*) {
    return enableWhen(sender, this, !targetField->getText().empty());
}

long linkDialog::onCmdName(FXObject*, FXSelector, void*) {
    targetField->setFocus();
    return 1;
}

// Enter does not pass through the OK button, so the condition of onUpdOK is repeated here; with a
// field empty the dialog just stays open.
long linkDialog::onCmdTarget(FXObject*, FXSelector, void*) {
    if (!nameField->getText().empty() && !targetField->getText().empty())
        handle(this, FXSEL(SEL_COMMAND, ID_ACCEPT), NULL);
    return 1;
}

long linkDialog::onUpdOK(FXObject* sender, FXSelector, void*) {
    return enableWhen(sender, this, !nameField->getText().empty() && !targetField->getText().empty());
}

// The cast holds because the map sends only ID_NAME and ID_TARGET here, and both belong to text
// fields.
long linkDialog::onFieldMenu(FXObject* sender, FXSelector, void* ptr) {
    popUpFieldMenu(this, static_cast<FXTextField*>(sender), static_cast<FXEvent*>(ptr), *menuIcons);
    return 1;
}
