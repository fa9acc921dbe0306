// The difficult-item strip of the main window.
#include "mainwin/dif_panel.h"
#include "engine/clock.h"
#include "framework/app.h"
#include "framework/button_nofocus.h"
#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "editor/mytext.h"
#include "framework/main_window_services.h"
#include "mainwin/review_icons.h"
#include "mainwin/vd_window.h"
#include <ctime>

// Builds a row of buttons and figures once, then refills it for the item being shown. showItem
// writes the captions, takes over the question pane's colour and makes the strip visible; nothing
// in the class hides the strip again, so that is up to its user. The edit, reset and delete
// buttons send their commands straight to the main window, which leaves the message map here with
// the help button alone. Whether that button appears depends on theApp->help_on_difficult_items,
// which showItem reads and onCmdHelp clears and saves.
FXDEFMAP(difPanel) difPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, difPanel::ID_HELP, difPanel::onCmdHelp),
};

// Ties the map to the class and names its base, so a message without an entry above falls through
// to FXHorizontalFrame.
FXIMPLEMENT(difPanel, FXHorizontalFrame, difPanelMap, ARRAYNUMBER(difPanelMap))

difPanel::difPanel(FXComposite* parent, FXObject* mainWindow)
    : FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0) {
    FXHorizontalFrame* row = new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXVerticalSeparator(row, SEPARATOR_GROOVE | LAYOUT_FILL_Y);
    // FOX buttons do not own the icons they show, so the strip keeps the pointers for its
    // destructor.
    deleteIcon = new FXXPMIcon(getApp(), deleteXpm);
    editIcon = new FXXPMIcon(getApp(), editXpm);
    resetIcon = new FXXPMIcon(getApp(), resetXpm);
    helpIcon = new FXXPMIcon(getApp(), helpXpm);
    // The target is the strip itself, so a click reaches onCmdHelp through the map. Tabs in a FOX
    // button text separate caption, tooltip and status help; the leading tab leaves the caption
    // empty and only the icon is seen.
    helpButton = new myButton(row,
                              langText("\tThis item is difficult. Click for help on difficult items.\t@",
                                       "\tTen element jest trudny. Przyciśnij aby otrzymać informacje pomocnicze o "
                                       "trudnych jednostkach.\t@"),
                              helpIcon, this, ID_HELP, BUTTON_TOOLBAR | FRAME_RAISED | LAYOUT_CENTER_Y, 0, 0, 0, 0, 10,
                              10);
    FXHorizontalFrame* actions = new FXHorizontalFrame(row, LAYOUT_CENTER_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    // This button and the next two target the constructor's mainWindow argument with vd_window
    // ids, so the object passed in must handle those commands. Inside the constructor the argument
    // hides the global mainWindow that showItem uses.
    editButton = new buttonNoFocus(actions, langText("\tEdit this item\t@", "\tEdytuj ten element.\t@"), editIcon,
                                   mainWindow, vd_window::ID_EDIT_MODE,
                                   BUTTON_TOOLBAR | FRAME_RAISED | LAYOUT_CENTER_Y, 0, 0, 0, 0, 15, 15);
    resetButton = new myButton(actions,
                               langText("\tReset item's learning data and move it to the queue\t@",
                                        "\tZresetuj naukę elementu i przenieś go do kolejki elementów czekających na "
                                        "wejście do procesu nauki.\t@"),
                               resetIcon, mainWindow, vd_window::ID_MOVE_TO_QUEUE,
                               BUTTON_TOOLBAR | FRAME_RAISED | LAYOUT_CENTER_Y, 0, 0, 0, 0, 15, 15);
    deleteButton = new myButton(actions,
                                langText("\tDelete the item from the learning database\t@",
                                         "\tSkasuj aktualny element z bazy nauki.\t@"),
                                deleteIcon, mainWindow, vd_window::ID_DELETE_ITEM,
                                BUTTON_TOOLBAR | FRAME_RAISED | LAYOUT_CENTER_Y, 0, 0, 0, 0, 11, 11);
    FXVerticalFrame* column = new FXVerticalFrame(row, LAYOUT_FILL_X | LAYOUT_CENTER_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXHorizontalSeparator(column, SEPARATOR_GROOVE | LAYOUT_FILL_X);
    FXHorizontalFrame* labels = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 0, 0, 12, 0);
    // The captions with zeros are placeholders that showItem overwrites. Setting the text of a FOX
    // label changes the caption alone, so the tooltips given here stay for the life of the strip.
    reviewsLabel = new FXLabel(labels, langText("Reviews: 00\tNumber of reviews (excluding forced reviews)\t@",
                                                "Powtórek: 00\tLiczba powtórek (wykluczając wymuszone powtórki).\t@"));
    intervalLabel = new FXLabel(labels, langText("Interval: 00\tCurrent interval scheduled by ANN, in days\t@",
                                                 "Interwał: 00\tInterwał wyznaczony przez sieć neuronową, w dniach.\t@"));
    gradeLabel = new FXLabel(labels, langText("Grade: 0\tLast grade\t@", "Ocena: 0\tOstatnia ocena.\t@"));
    lifetimeLabel = new FXLabel(labels, langText("Lifetime: 0 days\tLifetime of item in the learning process, in days\t@",
                                                 "Istnieje: 0 dni\tCzas istnienia jednostki w procesie nauki, w dniach.\t@"));
    new FXHorizontalSeparator(column, SEPARATOR_GROOVE | LAYOUT_FILL_X);
}

// Only the icons are deleted here; the child widgets go afterwards, in the base class destructor.
difPanel::~difPanel() {
    delete deleteIcon;
    delete editIcon;
    delete resetIcon;
    delete helpIcon;
}

// Needs the global mainWindow to be the vd_window with its questionArea already built, as both are
// used for the colour below.
void difPanel::showItem(int reviews, int interval, int grade, FXuint createdAt) {
    if (!theApp->help_on_difficult_items) helpButton->hide();
    reviewsLabel->setText(FXStringFormat(langText("Reviews: %d", "Powtórek: %d"), reviews));
    intervalLabel->setText(FXStringFormat(langText("Interval: %d", "Interwał: %d"), interval));
    gradeLabel->setText(FXStringFormat(langText("Grade: %d", "Ocena: %d"), grade));
    // Whole days, with the remainder dropped: an item created 200000 seconds ago gives 200000 /
    // 86400 = 2. Both values become signed before the subtraction, so a creation time ahead of the
    // clock gives zero or a small negative number instead of a huge unsigned one.
    long age = (static_cast<long>(vd_now()) - static_cast<long>(createdAt)) / 86400;
    lifetimeLabel->setText(FXStringFormat(langText("Lifetime: %ld", "Istnieje: %ld"), age));
    // The qualified call bypasses this class's own setBackColor, so just the frame is painted and
    // the labels and buttons keep their colour.
    FXHorizontalFrame::setBackColor(static_cast<vd_window*>(mainWindow)->questionArea->getBackColor());
    show();
    // Showing a FOX window does not lay out its parent again, so the parent is told to make room
    // for the strip.
    getParent()->recalc();
}

void difPanel::setFont(FXFont* font) {
    // FXButton derives from FXLabel, which lets one array hold the four figures and the three
    // action buttons.
    FXLabel* widgets[7] = {reviewsLabel, intervalLabel, gradeLabel, lifetimeLabel, editButton, resetButton,
                           deleteButton};
    for (FXLabel* w : widgets) w->setFont(font);
}

void difPanel::setBackColor(FXColor c) {
    FXLabel* widgets[7] = {reviewsLabel, intervalLabel, gradeLabel, lifetimeLabel, editButton, resetButton,
                           deleteButton};
    for (FXLabel* w : widgets) w->setBackColor(c);
    if (helpIcon) helpButton->setBackColor(c);
}

long difPanel::onCmdHelp(FXObject*, FXSelector, void*) {
    // The dialog lives on the stack: it and its child widgets exist until the handler returns,
    // which is why the check box can still be read after the dialog has closed.
    FXDialogBox dialog(this, langText("Help on difficult items", "Pomoc na temat trudnych jednostek"),
                       DECOR_TITLE | DECOR_BORDER | DECOR_CLOSE);
    FXVerticalFrame* body = new FXVerticalFrame(&dialog, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    new FXLabel(body,
                langText("This panel shows up on items that meet criteria of difficult items set in Settings.\nIt's "
                         "recommended to make them easier by rewriting, adding a hint, and/or adding an image or "
                         "sound.\nAfter substantial editing, it's good to move item back to the queue (i.e., reset it's "
                         "learning data).",
                         "Ten panel pokazuje się dla elementów spełniających kryteria (ustawionych w opcjach) trudnych "
                         "jednostek.\nJest zalecane ułatwić ich przypomnienie poprzez edycję pytania, dodanie "
                         "wskazówki i/lub obrazka lub dźwięku.\nPo większych zmianach zalecane jest przenieść element "
                         "do kolejki (tj. zresetować dane nauki elementu)."),
                nullptr, JUSTIFY_LEFT | LAYOUT_FILL_X);
    FXCheckButton* never = new FXCheckButton(
        body, langText("Don't show me button that displays this help dialog anymore.",
                       "Nie pokazuj więcej przycisku, który włącza ten dialog o trudnych jednostkach."));
    new FXHorizontalSeparator(body, SEPARATOR_GROOVE | LAYOUT_FILL_X);
    FXButton* close = new myButton(body, langText("&Close", "&Zamknij"), nullptr, &dialog, FXDialogBox::ID_ACCEPT,
                                   BUTTON_NORMAL | BUTTON_DEFAULT | BUTTON_INITIAL | LAYOUT_CENTER_X, 0, 0, 0, 0, 20,
                                   20);
    close->setFocus();
    dialog.execute(PLACEMENT_OWNER);
    // The result of execute is not looked at, so a ticked box counts however the dialog was
    // closed.
    if (never->getCheck()) {
        helpButton->hide();
        recalc();
        // The flag must change before saveSettings runs, or the old value would be stored and the
        // button would be back at the next start.
        theApp->help_on_difficult_items = false;
        theApp->saveSettings();
    }
    return 1;
}
