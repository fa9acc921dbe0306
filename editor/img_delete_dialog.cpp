// The stale image question.
#include "editor/img_delete_dialog.h"
#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "framework/main_window_services.h"
#include "framework/path_utils.h"
#include "framework/text_utils.h"

// Asks a yes or no question about one picture and ends the dialog's modal run with the answer. The
// constructor loads and shrinks the picture and lays out the text and buttons, create() moves the
// focus to No, and both buttons arrive at onCmdAnswer, which tells them apart by id.
FXDEFMAP(imgDeleteDialog) imgDeleteDialogMap[] = {
    FXMAPFUNCS(SEL_COMMAND, imgDeleteDialog::ID_YES, imgDeleteDialog::ID_NO, imgDeleteDialog::onCmdAnswer),
};

FXIMPLEMENT(imgDeleteDialog, FXDialogBox, imgDeleteDialogMap, ARRAYNUMBER(imgDeleteDialogMap))

imgDeleteDialog::imgDeleteDialog(FXWindow* owner, const char* imagePath)
    : FXDialogBox(owner, langText("Stale Image", "Nieużywany obrazek"), DECOR_TITLE | DECOR_BORDER | DECOR_CLOSE) {
    // With no main window or a failed load the image stays null, and the question is still asked,
    // without a picture.
    image = mainWindow ? mainWindow->loadImage(imagePath) : nullptr;
    if (image) {
        FXint w = image->getWidth(), h = image->getHeight();
        // fitSize() changes w and h in place: 1280 x 480 becomes 320 x 120.
        if (fitSize(&w, &h, 320, 240)) image->scale(w, h, 1);
    }
    new FXImageFrame(this, image, FRAME_NONE | LAYOUT_CENTER_X);
    FXString text;
    text.format(langText("This image (%s) is no longer used by any item.\nDelete it?",
                         "Obrazek (%s) nie jest używany przez żaden inny element.\nSkasować go?"),
                imagePath);
    // A FOX label takes "&" as a hotkey mark, and a path may contain one, so the text passes
    // through literalLabel().
    new FXLabel(this, literalLabel(text), NULL, JUSTIFY_LEFT | LAYOUT_FILL_X);
    new FXHorizontalSeparator(this, SEPARATOR_GROOVE | LAYOUT_FILL_X);
    FXHorizontalFrame* buttons = new FXHorizontalFrame(this, LAYOUT_CENTER_X | PACK_UNIFORM_WIDTH);
    new myButton(buttons, tr("&Yes"), NULL, this, ID_YES, BUTTON_NORMAL | LAYOUT_CENTER_X, 0, 0, 0, 0, 20, 20, 2, 2);
    noButton = new myButton(buttons, tr("&No"), NULL, this, ID_NO,
                                BUTTON_INITIAL | BUTTON_DEFAULT | BUTTON_NORMAL | LAYOUT_CENTER_X, 0, 0, 0, 0, 20,
                                20, 2, 2);
}

void imgDeleteDialog::create() {
    FXDialogBox::create();
    // Only after the base create() do the windows exist to take the focus. Space or Enter pressed
    // at once then answers No.
    noButton->setFocus();
}

imgDeleteDialog::~imgDeleteDialog() {
    // FXImageFrame does not own the image it shows.
    delete image;
}

long imgDeleteDialog::onCmdAnswer(FXObject*, FXSelector sel, void*) {
    // Neither answer is 0, which FXDialogBox uses for cancelling.
    getApp()->stopModal(this, FXSELID(sel) == ID_YES ? 1 : 2);
    hide();
    return 1;
}
