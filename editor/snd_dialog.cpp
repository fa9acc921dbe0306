// The item sounds picker.
#include "editor/snd_dialog.h"
#include "framework/app.h"
#include "framework/main_window_services.h"

FXIMPLEMENT(sndDialog, mediaPicker, NULL, 0)

static const pickerTexts texts = {
    {"Sounds", "Dźwięki"},
    {"Question sound:", "Dźwięk pytania:"},
    {"Answer sound:", "Dźwięk odpowiedzi:"},
    {"Select a sound file for the question", "Wybierz plik dźwiękowy dla pytania"},
    {"Select a sound file for the answer", "Wybierz plik dźwiękowy dla odpowiedzi"},
    "*.wav,*.mp*,*.wma,*.ogg,*.aac,*.vqf,*.snd,*.au,*.aif*,*.mid,*.midi,*.m1v,*.asf\n*.*",
    nullptr,
};

// The texts with the option of the running program.
static const pickerTexts& soundTexts() {
    // The copy is made once and outlives the call, so the returned reference stays valid. The
    // folder is filled in on each call from theApp, which the constant table above leaves null.
    static pickerTexts withFolder = texts;
    withFolder.startFolder = &theApp->default_sound_directory;
    return withFolder;
}

sndDialog::sndDialog(FXWindow* owner, const FXString& questionSound, const FXString& answerSound, FXbool noAnswer)
    : mediaPicker(owner, soundTexts(), questionSound, answerSound, noAnswer) {}

// Hands the picked path on at once, with answer telling which side it is for; without a main
// window it is dropped.
void sndDialog::picked(bool answer, const FXString& path) {
    if (mainWindow) mainWindow->setPickedSound(answer, path);
}

void sndDialog::apply() {
    if (!mainWindow) return;
    // Both sides are written, whether or not they were changed.
    mainWindow->setQuestionSound(questionText());
    mainWindow->setAnswerSound(answerText());
}
