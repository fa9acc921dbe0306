// The settings dialog's Quotes page: the quote on the idle screen, and the
// custom quotes of the open database, edited here and written to its
// "quotes.txt" when the dialog closes.
#include "settingsdlg/settings.h"

#include "engine/paths.h"
#include "framework/app.h"
#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "framework/main_window_services.h"
#include "framework/message_box.h"
#include "settingsdlg/quotes_file.h"
#include <cerrno>

// Builds the page top to bottom. The first check button targets the dialog's owner with a main
// window ID, so its clicks never reach the handlers below; the other widgets target this dialog
// and are refreshed by the onUpd methods. Filling the text comes last because loadQuotes() writes
// into quotesText, which must exist by then.
void settings::buildQuotesPage(FXComposite* page) {
    keep(new FXCheckButton(page,
                           langText("Show random inspirational quotes on start",
                                    "Pokaż losowy, motywujący cytat przy starcie"),
                           getOwner(), mainWindowIds::ID_QUOTES_ON_START));
    FXHorizontalFrame* row = keep(new FXHorizontalFrame(page, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0));
    keep(new FXCheckButton(row,
                           langText("Custom quotes for currently opened learning database",
                                    "Własne cytaty dla aktualnie otwartej bazy nauki"),
                           this, ID_CUSTOM_QUOTES, CHECKBUTTON_NORMAL | LAYOUT_CENTER_Y));
    keep(new myButton(row, langText("Restore default quotes", "Przywróć domyślne cytaty"), nullptr, this,
                      ID_RESTORE_QUOTES, BUTTON_NORMAL | LAYOUT_RIGHT));
    FXHorizontalFrame* frame = keep(new FXHorizontalFrame(page, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X |
                                                                    LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0));
    quotesText = keep(new FXText(frame, this, ID_QUOTES_TEXT, TEXT_SHOWACTIVE | LAYOUT_FILL_X | LAYOUT_FILL_Y));
    loadQuotes();
}

void settings::showBuiltInQuotes() {
    quotesText->setText(builtInQuotes());
}

// Fills the box from one of two sources, chosen by custom_quotes: the database's quotes file or
// the built-in text. Runs when the page is built and again after each toggle of the option.
void settings::loadQuotes() {
    if (theApp->custom_quotes) {
        FXString path = quotesFilePath(path_to_data_dir);
        FXString text;
        // errno is looked at only after a failed read, so a new file is made just when none
        // exists. Any other error, such as denied access, skips makeQuotesFile() and ends in the
        // warning, which leaves an existing but unreadable file alone.
        if (readQuotesFile(path, text) || (errno == ENOENT && makeQuotesFile(path))) {
            quotesText->setText(text);
            return;
        }
        myMessageBox::warning(this, MBOX_OK, langText("Cannot Open File", "Nie można otworzyć pliku"),
                              langText("Cannot open file (%s) for writing.\nThis option cannot be turned on.",
                                       "Nie można otworzyć pliku (%s) do zapisu.\nOpcja nie może zostać włączona."),
                              path.text());
        // Cleared so that the check button and the text box, which follow this flag on their next
        // update, agree with the built-in quotes shown instead.
        theApp->custom_quotes = false;
    }
    showBuiltInQuotes();
}

// A file that cannot be written loses nothing in force: the main window
// still shows the quotes until the program ends.
void settings::saveQuotes() {
    // With custom quotes off the box holds the built-in text, and writing that would replace the
    // user's own file.
    if (!theApp->quotes || !theApp->custom_quotes) return;
    FXString text = quotesText->getText();
    writeQuotesFile(quotesFilePath(path_to_data_dir), text);
    mainWindow->setCustomQuotes(text.text(), text.length());
}

// Flips the flag first because loadQuotes() reads it to pick the source, and may turn it off again
// if the file can't be used.
long settings::onCmdCustomQuotes(FXObject*, FXSelector, void*) {
    theApp->custom_quotes = !theApp->custom_quotes;
    loadQuotes();
    return 1;
}

// While quotes as a whole are off, the button looks unchecked and greyed but custom_quotes keeps
// its value, so the check mark returns once quotes are switched on again.
long settings::onUpdCustomQuotes(FXObject* sender, FXSelector, void*) {
    if (!theApp->quotes) {
        sender->handle(this, FXSEL(SEL_COMMAND, ID_UNCHECK), nullptr);
        sender->handle(this, FXSEL(SEL_COMMAND, ID_DISABLE), nullptr);
        return 1;
    }
    sender->handle(this, FXSEL(SEL_COMMAND, ID_ENABLE), nullptr);
    sender->handle(this, FXSEL(SEL_COMMAND, theApp->custom_quotes ? ID_CHECK : ID_UNCHECK), nullptr);
    return 1;
}

// Changes only the text in the box; the file keeps its old contents until saveQuotes() runs.
long settings::onCmdRestoreQuotes(FXObject*, FXSelector, void*) {
    showBuiltInQuotes();
    return 1;
}

long settings::onUpdRestoreQuotes(FXObject* sender, FXSelector, void*) {
    bool on = theApp->quotes && theApp->custom_quotes;
    sender->handle(this, FXSEL(SEL_COMMAND, on ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

long settings::onUpdQuotesText(FXObject* sender, FXSelector, void*) {
    bool on = theApp->quotes && theApp->custom_quotes;
    // The cast relies on ID_QUOTES_TEXT being the selector of an FXText alone; giving it to
    // another kind of widget would break it.
    FXText* text = static_cast<FXText*>(sender);
    text->setEditable(on);
    if (on)
        text->enable();
    else
        text->disable();
    return 1;
}
