// The item images picker: every choice goes to the main window's image
// messages, which copy, download and show the file.
#include "editor/img_dialog.h"
#include "framework/app.h"
#include "framework/main_window_services.h"

FXIMPLEMENT(imgDialog, mediaPicker, NULL, 0)

static const pickerTexts texts = {
    {"Images", "Obrazki"},
    {"Question area image:", "Obrazek w polu pytania:"},
    {"Answer area image:", "Obrazek w polu odpowiedzi:"},
    {"Select an image for the question area", "Wybierz plik obrazka dla pola pytania"},
    {"Select an image for the answer area", "Wybierz plik obrazka dla pola odpowiedzi"},
    imagePatterns,
    nullptr,
};

// The texts with the option of the running program.
static const pickerTexts& imageTexts() {
    static pickerTexts withFolder = texts;
    withFolder.startFolder = &theApp->default_image_directory;
    return withFolder;
}

imgDialog::imgDialog(FXWindow* owner, const FXString& questionImage, const FXString& answerImage, FXbool noAnswer)
    : mediaPicker(owner, imageTexts(), questionImage, answerImage, noAnswer) {}

// Sends the main window the side's image message with this path.
static void sendImage(FXObject* sender, bool answer, FXString path) {
    if (!mainWindow) return;
    FXSelector id = answer ? mainWindowIds::ID_SET_ANSWER_IMAGE : mainWindowIds::ID_SET_QUESTION_IMAGE;
    mainWindow->handle(sender, FXSEL(SEL_COMMAND, id), &path);
}

void imgDialog::picked(bool answer, const FXString& path) {
    sendImage(this, answer, path);
}

void imgDialog::cleared(bool answer) {
    sendImage(this, answer, FXString::null);
}

void imgDialog::apply() {
    sendImage(this, true, answerText());
    sendImage(this, false, questionText());
}
