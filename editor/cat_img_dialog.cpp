// The category images picker.
#include "editor/cat_img_dialog.h"
#include "engine/categories.h"
#include "engine/items.h"
#include "engine/log.h"
#include "framework/app.h"
#include "framework/main_window_services.h"
#include "framework/media_paths.h"

#include <cstdlib>

FXIMPLEMENT(catImgDialog, mediaPicker, NULL, 0)

static const pickerTexts texts = {
    {"Images For All Items In The Category", "Obrazki dla jednostek w tej kategorii"},
    {"Question area image:", "Obrazek w polu pytania:"},
    {"Answer area image:", "Obrazek w polu odpowiedzi:"},
    {"Select an image for question area", "Wybierz plik obrazka dla pola pytania"},
    {"Select an image for answer area", "Wybierz plik obrazka dla pola odpowiedzi"},
    imagePatterns,
    nullptr,
};

// The texts with the option of the running program.
static const pickerTexts& categoryTexts() {
    static pickerTexts withFolder = texts;
    withFolder.startFolder = &theApp->default_image_directory;
    return withFolder;
}

// A category's image path made absolute; empty when it has none.
static FXString categoryImage(int index, bool answer) {
    category* c = get_cat(index);
    FXString path = c ? (answer ? c->aimg : c->qimg) : nullptr;
    toAbsoluteMediaPath(path);
    return path;
}

catImgDialog::catImgDialog(FXWindow* owner, FXint index)
    : mediaPicker(owner, categoryTexts(), categoryImage(index, false), categoryImage(index, true), false),
      categoryIndex(index) {}

// Sends the main window the side's category-image message; the main window
// may replace the path by the file it downloaded.
static void sendImage(FXObject* sender, bool answer, FXString& path) {
    if (!mainWindow) return;
    FXSelector id =
        answer ? mainWindowIds::ID_SET_CATEGORY_ANSWER_IMAGE : mainWindowIds::ID_SET_CATEGORY_QUESTION_IMAGE;
    mainWindow->handle(sender, FXSEL(SEL_COMMAND, id), &path);
}

void catImgDialog::picked(bool answer, const FXString& path) {
    FXString shown = path;
    sendImage(this, answer, shown);
}

void catImgDialog::cleared(bool answer) {
    FXString none;
    sendImage(this, answer, none);
}

void catImgDialog::apply() {
    category* c = get_cat(categoryIndex);
    bool changed = false;
    for (bool answer : {true, false}) {
        FXString path = answer ? answerText() : questionText();
        sendImage(this, answer, path);
        if (!c) continue;
        toRelativeMediaPath(path);
        char*& stored = answer ? c->aimg : c->qimg;
        if (path == FXString(stored)) continue;
        free(stored);
        stored = path.empty() ? nullptr : xstrdup(path.text());
        changed = true;
    }
    // Closing saves only a database whose change time moved.
    if (changed) mark_db_modified();
}
