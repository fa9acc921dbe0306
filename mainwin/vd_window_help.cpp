// The Help menu: four fixed texts, each in the shared help window.
#include "mainwin/vd_window.h"
#include "framework/app.h"
#include "framework/help_window.h"
#include "framework/language.h"
#include "mainwin/help_texts.h"

// Shows a text in a help window over the main window until it is closed.
static void showHelp(vd_window* owner, const char* title, const FXString& text) {
    help_window window(owner, title, text.text());
    window.execute(PLACEMENT_OWNER);
}

long vd_window::show_help(FXObject*, FXSelector, void*) {
    showHelp(this, langText("Help on Tessavoran", "Pomoc"), generalHelpText());
    return 1;
}

long vd_window::show_help_clipboardmode(FXObject*, FXSelector, void*) {
    showHelp(this, langText("Help on Auto-Grab-Clipboard Mode", "Pomoc na temat trybu przechwytywania schowka"),
             clipboardModeHelpText(theApp->clozestring));
    return 1;
}

long vd_window::show_tips(FXObject*, FXSelector, void*) {
    showHelp(this, langText("Hint and Tips", "Rady"), tipsText());
    return 1;
}

long vd_window::show_license(FXObject*, FXSelector, void*) {
    showHelp(this, langText("License", "Licencja"), licenseText());
    return 1;
}

long vd_window::onUpdAvailable(FXObject* sender, FXSelector, void*) {
    sender->handle(this, FXSEL(SEL_COMMAND, ID_ENABLE), nullptr);
    return 1;
}
