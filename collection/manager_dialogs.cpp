// Helpers the collection windows share.
#include "collection/manager_dialogs.h"

#include "engine/export_formats.h"
#include "framework/language.h"
#include "framework/message_box.h"

// Stores and restores window geometry in the registry, and builds the questions, notices and
// export commands, in English and Polish, that the collection windows share. The geometry
// functions use the same keys within the caller's section: saveDialogGeometry writes them,
// placeAsStored positions a window from them, and showAtStoredPlace reads them again to decide how
// to show it. Placing has to come before showing, because the default placement keeps the position
// the window already has. The delete and reset questions both end in confirmedByYes, so they share
// its buttons and its default answer.
void placeAsStored(FXTopWindow* window, const char* section, FXint width, FXint height) {
    FXRegistry& reg = window->getApp()->reg();
    window->position(reg.readIntEntry(section, "xpos", 0), reg.readIntEntry(section, "ypos", 0),
                     reg.readIntEntry(section, "width", width), reg.readIntEntry(section, "height", height));
}

void saveDialogGeometry(FXTopWindow* window, const char* section) {
    FXRegistry& reg = window->getApp()->reg();
    if (window->isMaximized()) {
        reg.writeBoolEntry(section, "maximized", true);
        // A maximized window's size and position are those of the screen, so they are dropped; the
        // next placeAsStored then falls back to the caller's width and height at 0, 0.
        reg.deleteEntry(section, "height");
        reg.deleteEntry(section, "width");
        reg.deleteEntry(section, "xpos");
        reg.deleteEntry(section, "ypos");
    } else {
        // A flag left from an earlier maximized session would make showAtStoredPlace maximize the
        // window again.
        reg.deleteEntry(section, "maximized");
        reg.writeIntEntry(section, "height", window->getHeight());
        reg.writeIntEntry(section, "width", window->getWidth());
        reg.writeIntEntry(section, "xpos", window->getX());
        reg.writeIntEntry(section, "ypos", window->getY());
    }
}

void showAtStoredPlace(FXTopWindow* window, const char* section, FXuint placement) {
    FXRegistry& reg = window->getApp()->reg();
    // Missing keys read as 0, so a window saved at 0, 0 counts as never placed and gets the
    // caller's placement. One coordinate above zero is enough: 0, 40 keeps the stored place.
    if (reg.readIntEntry(section, "xpos", 0) > 0 || reg.readIntEntry(section, "ypos", 0) > 0)
        window->show(PLACEMENT_DEFAULT);
    else
        window->show(placement);
    if (reg.readBoolEntry(section, "maximized", false)) window->maximize();
    window->getApp()->refresh();
}

// The point is translated into the window's own coordinates, where the right and bottom edges lie
// outside: with a width of 200, x from 0 to 199 is inside and 200 is not.
bool containsRootPoint(FXWindow* window, FXint rootX, FXint rootY) {
    FXint x, y;
    window->translateCoordinatesFrom(x, y, window->getRoot(), rootX, rootY);
    return x >= 0 && y >= 0 && x < window->getWidth() && y < window->getHeight();
}

// The message goes through "%s", so a percent sign in it is shown as it is. Any result other than
// Yes counts as a refusal, and No is the default button.
bool confirmedByYes(FXWindow* owner, const char* caption, const char* message) {
    return myMessageBox::question(owner, MBOX_YES_NO_DEFAULT_NO, caption, "%s", message) == MBOX_CLICKED_YES;
}

// A count of 1 takes the singular whatever the wording; any other count, 0 included, takes a
// plural form.
const char* deleteCaption(int count, deleteWording wording) {
    if (count == 1) return langText("Deleting Element", "Kasowanie elementu");
    return wording == DELETE_COUNTED_IN_BRACKETS ? langText("Deleting", "Kasowanie")
                                                  : langText("Deleting Elements", "Kasowanie elementów");
}

bool confirmedDelete(FXWindow* owner, int count, deleteWording wording) {
    FXString message;
    if (count == 1)
        message = langText("Delete selected element?", "Czy skasować wybrany element?");
    else if (wording == DELETE_UNCOUNTED)
        message = langText("Delete selected elements?", "Czy skasować zaznaczone elementy?");
    else if (wording == DELETE_COUNTED)
        message.format(langText("Delete selected %d elements?", "Czy skasować zaznaczone %d elementy?"), count);
    else
        message.format(langText("Delete selected (%d) elements?", "Czy skasować zaznaczone (%d) elementy?"), count);
    // The local string has to outlive the question, as text() points into its buffer. Three
    // elements with DELETE_COUNTED ask "Delete selected 3 elements?".
    return confirmedByYes(owner, deleteCaption(count, wording), message.text());
}

const char* duplicateDiscardedCaption() { return langText("Element Already Exists", "Element już istnieje"); }

// The flag changes only the English text; the Polish one is the same for both values.
const char* duplicateDiscardedText(bool inTheQueue) {
    return langText(inTheQueue ? "The element already existed in the queue\n(i.e., there is an element in the queue "
                                 "that has the same question and answer). Duplicate was discarded."
                               : "The element already existed in the queue\n(i.e., there is an element in queue that "
                                 "has the same question and answer). Duplicate was discarded.",
                    "Element już istnieje w kolejce\n(tj. element o takim samym pytaniu i odpowiedzi). Duplikat został "
                    "skasowany.");
}

void tellDuplicateDiscarded(FXWindow* owner, bool inTheQueue) {
    myMessageBox::information(owner, MBOX_OK, duplicateDiscardedCaption(), "%s", duplicateDiscardedText(inTheQueue));
}

// A count of 0 or less shows nothing. Both languages of the plural text need exactly one %d, since
// the text itself is the format that takes the count.
void tellDuplicatesDiscarded(FXWindow* owner, int count) {
    if (count > 1)
        myMessageBox::information(owner, MBOX_OK, langText("Elements Exist", "Elementy już istnieją"),
                                  langText("%d elements already existed in the queue. Duplicates were discarded.",
                                           "Elementy o takich samych pytaniach i odpowiedziach w liczbie %d już "
                                           "istnieją w kolejce.\nDuplikaty zostały skasowane."),
                                  count);
    else if (count == 1)
        myMessageBox::information(
            owner, MBOX_OK, langText("Element Exists", "Element już istnieje"), "%s",
            langText("One element already existed in the queue (i.e., there already is an element in the queue that "
                     "has the same question and answer).\nThe duplicate was discarded.",
                     "Jeden element już istnieje w kolejce (tj. element o takim samym pytaniu i odpowiedzi). Duplikat "
                     "został skasowany."));
}

const char* resetCaption(bool several) {
    return several ? langText("Reset Selected Elements' Learning Data", "Resetowanie nauki zaznaczonych elementów")
                   : langText("Reset Selected Element's Learning Data", "Resetowanie nauki wybranego elementu");
}

bool confirmedReset(FXWindow* owner, bool several) {
    if (several)
        return confirmedByYes(owner, resetCaption(several),
                              langText("Reset learning data of the selected elements and move them to the queue?",
                                       "Czy zresetować dane procesu nauki zaznaczonych elementów i przenieść je do kolejki?"));
    return confirmedByYes(owner, resetCaption(several),
                          langText("Reset learning data of the selected element and move it to the queue?",
                                   "Czy zresetować dane procesu nauki elementu i przenieść go do kolejki?"));
}

void fillExportMenu(FXMenuPane* pane, FXObject* target, FXSelector firstId, bool knowledgeManager) {
    // Rows are indexed by the export format's value, so their order must follow those constants.
    static const char* const labels[EXPORT_FORMAT_COUNT][2] = {
        {"Export To TN Format..", "Eksportuj do formatu TN..."},
        {"Export To SM Format...", "Eksportuj do formatu SM..."},
        {"Export To Tab-Delimited Format...", "Eksportuj do formatu rozdzielonego znakami tabulacji..."},
        {"Export To CSV Format...", "Eksportuj do formatu CSV..."},
    };
    for (int format = 0; format < EXPORT_FORMAT_COUNT; format++) {
        const char* polish = labels[format][1];
        if (knowledgeManager && format == EXPORT_TAB) polish = "Eksportuj do formatu rozdzielanego znakami tabulacji...";
        // Each command sends firstId plus its format, so the target needs a run of
        // EXPORT_FORMAT_COUNT consecutive ids in the same order. The pane owns the commands and
        // deletes them with itself.
        new FXMenuCommand(pane, langText(labels[format][0], polish), nullptr, target, firstId + format);
    }
}

const char* searchCancelledText() {
    return langText("\n\n\n\nSearch cancelled.\n\n\n\n\n", "\n\n\n\nWyszukiwanie przerwane.\n\n\n\n\n");
}
