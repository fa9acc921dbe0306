// The ready-made databases dialog: fetching and listing the server's
// databases, the language filter, sorting by a column, information and
// licence, and the download with its duplicates discarded.
#include "collection/ready_made_dbs.h"

#include <cstring>
#include <string>
#include <unordered_set>

#include "collection/manager_dialogs.h"
#include "collection/net_wait.h"
#include "framework/app.h"
#include "framework/help_window.h"
#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "framework/main_window_services.h"
#include "framework/message_box.h"
#include "framework/opener.h"
#include "framework/program_icon.h"
#include "framework/text_utils.h"

// Lists the databases a server offers, lets the user filter, sort and inspect them, and downloads
// one into the queue. The constructor fetches the list once into a file-wide array, and each row
// carries its index in that array, which the comparison functions and currentDb turn back into a
// record. A failed fetch is only remembered there, and execute reports it instead of showing the
// window. A download notes the highest queue id and the queue length beforehand, so that
// afterwards the new items can be told apart, compared with what the user already had, and
// counted. The array and the sort direction are shared statics, so one dialog may exist at a time.
static const char* SECTION = "Ready-Made Databases";

// The fetched databases; they live as long as the dialog.
static ready_made_db* readyMadeDbList = nullptr;
// Changes together with the array pointer: currentDb checks row indexes against it, and it is
// handed over with the array when that is freed.
static int readyMadeDbCount = 0;
// The direction of the comparison functions: set by a second click on a header.
static bool sortReversed = false;

// clang-format off
FXDEFMAP(readyMadeDbs) readyMadeDbsMap[] = {
    FXMAPFUNC(SEL_COMMAND, readyMadeDbs::ID_DOWNLOAD, readyMadeDbs::onCmdDownload),
    FXMAPFUNC(SEL_DOUBLECLICKED, readyMadeDbs::ID_LIST, readyMadeDbs::onCmdDownload),
    FXMAPFUNC(SEL_COMMAND, readyMadeDbs::ID_MORE_INFO, readyMadeDbs::onCmdMoreInfo),
    FXMAPFUNC(SEL_COMMAND, readyMadeDbs::ID_LICENSE, readyMadeDbs::onCmdLicense),
    FXMAPFUNC(SEL_COMMAND, readyMadeDbs::ID_HEADER, readyMadeDbs::onCmdSortColumn),
    FXMAPFUNCS(SEL_COMMAND, readyMadeDbs::ID_LANG_NEUTRAL, readyMadeDbs::ID_LANG_OTHER, readyMadeDbs::onCmdLanguage),
    FXMAPFUNCS(SEL_UPDATE, readyMadeDbs::ID_LANG_NEUTRAL, readyMadeDbs::ID_LANG_OTHER, readyMadeDbs::onUpdLanguage),
    FXMAPFUNC(SEL_UPDATE, readyMadeDbs::ID_DOWNLOAD, readyMadeDbs::onUpdDownload),
    FXMAPFUNC(SEL_UPDATE, readyMadeDbs::ID_MORE_INFO, readyMadeDbs::onUpdMoreInfo),
    FXMAPFUNC(SEL_UPDATE, readyMadeDbs::ID_LICENSE, readyMadeDbs::onUpdLicense),
};
// clang-format on

FXIMPLEMENT(readyMadeDbs, FXDialogBox, readyMadeDbsMap, ARRAYNUMBER(readyMadeDbsMap))

// ---- Rules -------------------------------------------------------------------------------

int installedPercent(int present, int items) {
    // The zero test also keeps the division below from dividing by zero.
    if (present == 0 || items == 0) return 0;
    // The cast cuts the fraction off: 2 of 3 items give 66, not 67.
    return (int)((float)present / (float)items * 100.0f);
}

// Shortens the share at both ends: 1 of 60 is 1 percent and shows "-", 97 of 100 shows "+", while
// 30 of 40 shows "75% (30)".
FXString installedShare(int present, int items) {
    int percent = installedPercent(present, items);
    if (present == 0 || items == 0 || percent <= 1) return "-";
    if (percent >= 96) return "+";
    FXString cell;
    cell.format("%d%% (%d)", percent, present);
    return cell;
}

// Bit n of the mask stands for language code n, from 0 to 3. With a mask of 5, code 2 is shown (5
// & 4) and code 1 is hidden (5 & 2 is 0). Codes above 3 have no toggle, so they are shown whatever
// the mask holds; testing them first also avoids shifting by a large count.
bool languageShown(int langShown, unsigned char language) { return language > 3 || (langShown & (1 << language)); }

// Deletes the newly queued items whose question and answer the user already had, learned or
// queued, and returns how many went. It relies on new items having ids above lastQueuedId, which
// the caller has to take before the download.
int discardDownloadedDuplicates(u32 lastQueuedId) {
    std::unordered_set<std::string> before;
    // Keys come from plainQAKey on both sides of the comparison; a key built in another way would
    // never match.
    for (elem* e = elem_list; e; e = e->next) before.insert(plainQAKey(e->q, e->a));
    // Only older queue items join the set. New ones are not added to it, so two equal items within
    // one download do not discard each other.
    for (elem_queue* q = queue_list; q; q = q->next)
        if (q->id <= lastQueuedId) before.insert(plainQAKey(q->q, q->a));
    int discarded = 0;
    for (elem_queue* q = queue_list; q;) {
        // The successor is read first because q may no longer be used after delete_elq.
        elem_queue* next = q->next;
        if (q->id > lastQueuedId && before.count(plainQAKey(q->q, q->a))) {
            delete_elq(q);
            discarded++;
        }
        q = next;
    }
    return discarded;
}

// ---- Comparison functions ------------------------------------------------------------

namespace {

// There is no range check: the row must come from fillList and the array must still be the one it
// was filled from.
const ready_made_db& dbOf(const FXFoldingItem* row) { return readyMadeDbList[(FXival)row->getData()]; }

// A missing text sorts like an empty one, ahead of the others. strcmp compares bytes, so capitals
// come before small letters.
FXint byText(const char* a, const char* b) {
    int c = strcmp(a ? a : "", b ? b : "");
    return sortReversed ? -c : c;
}

FXint byNumber(long a, long b) {
    // The larger first, unless reversed.
    int c = a > b ? -1 : a < b ? 1 : 0;
    // A negative result puts a first. For 500 and 20 the comparison gives -1, so 500 leads;
    // reversed it gives 1 and 20 leads.
    return sortReversed ? -c : c;
}

FXint byName(const FXFoldingItem* a, const FXFoldingItem* b) { return byText(dbOf(a).name, dbOf(b).name); }
FXint byDescription(const FXFoldingItem* a, const FXFoldingItem* b) {
    return byText(dbOf(a).description, dbOf(b).description);
}
FXint byItems(const FXFoldingItem* a, const FXFoldingItem* b) { return byNumber(dbOf(a).items, dbOf(b).items); }
// Compares the whole percentages, not the cell texts: rows at 96 and 100 percent both show "+" but
// are still ordered, while 1 of 60 and 2 of 200 tie at 1.
FXint byInstalled(const FXFoldingItem* a, const FXFoldingItem* b) {
    return byNumber(installedPercent(dbOf(a).itemsPresent, dbOf(a).items),
                    installedPercent(dbOf(b).itemsPresent, dbOf(b).items));
}
// Works on the KiB values, so two rows whose rounded megabytes look alike still get an order.
FXint bySize(const FXFoldingItem* a, const FXFoldingItem* b) { return byNumber(dbOf(a).sizeKiB, dbOf(b).sizeKiB); }
FXint byFiles(const FXFoldingItem* a, const FXFoldingItem* b) { return byNumber(dbOf(a).files, dbOf(b).files); }
FXint byAuthor(const FXFoldingItem* a, const FXFoldingItem* b) { return byText(dbOf(a).author, dbOf(b).author); }

// Indexed by the header column, so the order must follow the headers the constructor appends and
// the fields fillList writes; onCmdSortColumn limits the index to 0-6.
FXFoldingListSortFunc const columnSorts[7] = {byName, byDescription, byItems, byInstalled, bySize, byFiles, byAuthor};

}  // namespace

// ---- The dialog ------------------------------------------------------------------------

readyMadeDbs::readyMadeDbs(FXWindow* owner)
    : FXDialogBox(owner, langText("Ready-Made Databases", "Gotowe bazy nauki"),
                  DECOR_TITLE | DECOR_BORDER | DECOR_MAXIMIZE | DECOR_CLOSE | DECOR_STRETCHABLE, 0, 0, 0, 0),
      status(0) {
    placeAsStored(this, SECTION, 795, 560);
    windowIcon = new FXXPMIcon(getApp(), programIconXpm);
    setIcon(windowIcon);
    // Whatever an earlier dialog left is released and both statics are reset, so a failed fetch
    // cannot leave old records behind.
    free_ready_made_dbs(readyMadeDbList, readyMadeDbCount);
    readyMadeDbList = nullptr;
    readyMadeDbCount = 0;
    // The defaults are masks for languageShown: 5 is bits 0 and 2, Neutral and Polish; 11 is bits
    // 0, 1 and 3, Neutral, English and Other.
    langShown = getApp()->reg().readIntEntry(SECTION, "lang_shown", interfaceLanguage == 2 ? 5 : 11);

    FXHorizontalFrame* top = new FXHorizontalFrame(this, LAYOUT_SIDE_TOP | LAYOUT_CENTER_X | PACK_UNIFORM_WIDTH);
    new FXLabel(top, langText("Visible databases in languages:", "Widoczne bazy nauki w językach:"), nullptr,
                LAYOUT_CENTER_Y);
    // The position in this table is the mask bit and the offset from ID_LANG_NEUTRAL, so the order
    // may not change on its own.
    const char* languages[4][2] = {{"Neutral", "Neutralne"}, {"English", "Angielski"}, {"Polish", "Polski"},
                                   {"Other", "Inne"}};
    for (int i = 0; i < 4; i++)
        new FXToggleButton(top, langText(languages[i][0], languages[i][1]), langText(languages[i][0], languages[i][1]),
                           nullptr, nullptr, this, ID_LANG_NEUTRAL + i, TOGGLEBUTTON_NORMAL | TOGGLEBUTTON_KEEPSTATE);

    FXHorizontalFrame* buttons = new FXHorizontalFrame(this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X | PACK_UNIFORM_WIDTH);
    new myButton(buttons,
                 langText("&Download\tDownloads and installs selected database\t@",
                          "&Pobierz\tPobiera i instaluje wybraną bazę nauki.\t@"),
                 nullptr, this, ID_DOWNLOAD, BUTTON_NORMAL);
    new myButton(buttons,
                 langText("License\tLicense of the selected learning database\t@",
                          "Licencja\tLicencja wybranej bazy nauki.\t@"),
                 nullptr, this, ID_LICENSE, BUTTON_NORMAL);
    new myButton(buttons,
                 langText("More Info\tMore Info about selected learning database\t@",
                          "Informacje\tWięcej informacji o wybranej bazie nauki.\t@"),
                 nullptr, this, ID_MORE_INFO, BUTTON_NORMAL);
    FXButton* close = new myButton(buttons, langText("&Close", "&Zamknij"), nullptr, this, ID_CANCEL,
                                   BUTTON_NORMAL | BUTTON_DEFAULT | BUTTON_INITIAL | LAYOUT_RIGHT);

    FXHorizontalFrame* frame =
        new FXHorizontalFrame(this, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    list = new FXFoldingList(frame, this, ID_LIST,
                             FOLDINGLIST_EXTENDEDSELECT | FOLDINGLIST_SHOWS_LINES | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    const char* headers[7][2] = {{"Name", "Nazwa"},     {"Description", "Opis"},          {"Items", "Elementów"},
                                 {"Installed", "Zainstalowana"}, {"Size (MB)", "Rozmiar (MB)"}, {"Files", "Plików"},
                                 {"Author", "Autor"}};
    for (auto& h : headers) list->appendHeader(langText(h[0], h[1]));
    // Header clicks go to the dialog instead of the list; their SEL_COMMAND carries the column
    // index, which onCmdSortColumn reads from its pointer argument.
    list->getHeader()->setTarget(this);
    list->getHeader()->setSelector(ID_HEADER);
    close->setFocus();

    // The order matters: the rows need the fetched array, and the sort needs the rows. Calling the
    // click handler for column 0 starts the list sorted by name, with the arrow up.
    fetchList();
    fillList();
    onCmdSortColumn(nullptr, 0, (void*)(FXival)0);
}

// Saves the language mask for the next dialog and releases what the constructor obtained. The icon
// is deleted here because a FOX window does not own its icon.
readyMadeDbs::~readyMadeDbs() {
    getApp()->reg().writeIntEntry(SECTION, "lang_shown", langShown);
    free_ready_made_dbs(readyMadeDbList, readyMadeDbCount);
    readyMadeDbList = nullptr;
    readyMadeDbCount = 0;
    delete windowIcon;
}

void readyMadeDbs::fetchList() {
    // Stays alive until the function returns, so it covers the whole network call.
    netWait wait(getOwner() ? getOwner() : this);
    // A constructor has no return value, so the result is kept in status for execute to act on.
    status = vd_net_list_databases(&readyMadeDbList, (unsigned char)interfaceLanguage, &readyMadeDbCount);
}

// Rebuilds the rows from the array already in memory, without asking the server again, so changing
// the filter costs no network call.
void readyMadeDbs::fillList() {
    list->clearItems();
    for (int i = 0; i < readyMadeDbCount; i++) {
        const ready_made_db& db = readyMadeDbList[i];
        if (!languageShown(langShown, db.language)) continue;
        FXString row;
        // The tabs separate the columns and must match the seven headers. The size is turned from
        // KiB into megabytes, 1536 showing as 1.5.
        row.format("%s\t%s\t%d\t%s\t%.1f\t%d\t%s", db.name ? db.name : "", db.description ? db.description : "",
                   db.items, installedShare(db.itemsPresent, db.items).text(), db.sizeKiB / 1024.0, db.files,
                   db.author ? db.author : "");
        // The row keeps its index in the full array, not its place in the list, so filtering and
        // sorting leave the link to the record intact.
        list->appendItem(nullptr, row, nullptr, nullptr, (void*)(FXival)i);
    }
    fitColumns();
}

// Makes each column as wide as its widest text, header or cell, plus a margin. It measures the
// rows present, so fillList calls it last.
void readyMadeDbs::fitColumns() {
    FXHeader* header = list->getHeader();
    FXFont* font = list->getFont();
    for (int c = 0; c < header->getNumItems(); c++) {
        int width = font->getTextWidth(header->getItemText(c)) + header->getPadLeft() + header->getPadRight() + 18;
        for (FXFoldingItem* row = list->getFirstItem(); row; row = row->getNext()) {
            FXString cell = row->getText().section('\t', c);
            width = FXMAX(width, font->getTextWidth(cell) + 14);
        }
        header->setItemSize(c, width);
    }
}

const ready_made_db* readyMadeDbs::currentDb() const {
    FXFoldingItem* row = list->getCurrentItem();
    // In an extended-selection list the current row can be unselected, and then no database counts
    // as chosen. The null returned here is what greys out the buttons.
    if (!row || !row->isSelected()) return nullptr;
    FXival index = (FXival)row->getData();
    return index >= 0 && index < readyMadeDbCount ? &readyMadeDbList[index] : nullptr;
}

// Shows the dialog modally, or only a warning when the constructor's fetch failed. The warning
// belongs to the owner, since this window has not been created yet.
FXuint readyMadeDbs::execute(FXuint placement) {
    if (status != 0) {
        myMessageBox::warning(
            getOwner(), MBOX_OK, langText("Problem With Network Connection", "Problem z połączeniem"), "%s",
            status == -1 ? langText("There is a problem with network connection (cannot resolve IP address), Online "
                                    "Manager cannot be started right now.",
                                    "Wystąpił problem z połączeniem sieciowym (nie można ustalić adresu IP), nie "
                                    "można teraz uruchomić Menedżera online.")
                         : langText("There is a problem with network connection, the feature cannot be started right "
                                    "now.",
                                    "Wystąpił problem z połączeniem sieciowym, nie można teraz uruchomić tej "
                                    "funkcji."));
        return 1;
    }
    create();
    showAtStoredPlace(this, SECTION, placement);
    return getApp()->runModalFor(this);
}

// Stores the size and position before the base class hides the window, under the section name that
// is also used to place it.
void readyMadeDbs::hide() {
    FXRegistry& reg = getApp()->reg();
    reg.writeIntEntry(SECTION, "height", getHeight());
    reg.writeIntEntry(SECTION, "width", getWidth());
    reg.writeIntEntry(SECTION, "xpos", getX());
    reg.writeIntEntry(SECTION, "ypos", getY());
    FXDialogBox::hide();
}

// ---- Commands ----------------------------------------------------------------------------

long readyMadeDbs::onCmdSortColumn(FXObject*, FXSelector, void* ptr) {
    int column = (int)(FXival)ptr;
    if (column < 0 || column > 6) return 1;
    FXHeader* header = list->getHeader();
    // Has to be read before the loop clears the arrows. A first click on Items finds no arrow,
    // sets it up and lists the largest first; a second finds it up, turns it down and reverses the
    // order. Clicking another column starts again with up.
    bool wasUp = header->getArrowDir(column) == TRUE;
    for (int c = 0; c < header->getNumItems(); c++) header->setArrowDir(c, MAYBE);
    header->setArrowDir(column, wasUp ? FALSE : TRUE);
    // The comparison functions read this static, so it must be set before sortItems runs.
    sortReversed = wasUp;
    list->setSortFunc(columnSorts[column]);
    list->sortItems();
    return 1;
}

long readyMadeDbs::onCmdLanguage(FXObject*, FXSelector sel, void*) {
    // Flips one bit: with 11, the Polish toggle (offset 2) gives 11 ^ 4 = 15, and a second click
    // gives 11 again.
    langShown ^= 1 << (FXSELID(sel) - ID_LANG_NEUTRAL);
    fillList();
    return 1;
}

// The toggles take their state from the mask at each GUI update, which also shows the stored
// choice when the dialog opens.
long readyMadeDbs::onUpdLanguage(FXObject* sender, FXSelector sel, void*) {
    bool on = langShown & (1 << (FXSELID(sel) - ID_LANG_NEUTRAL));
    sender->handle(this, FXSEL(SEL_COMMAND, on ? ID_CHECK : ID_UNCHECK), nullptr);
    return 1;
}

long readyMadeDbs::onUpdDownload(FXObject* sender, FXSelector, void*) {
    sender->handle(this, FXSEL(SEL_COMMAND, currentDb() ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

// A null and an empty text both disable the button; onCmdMoreInfo makes the same test before it
// uses the text.
long readyMadeDbs::onUpdMoreInfo(FXObject* sender, FXSelector, void*) {
    const ready_made_db* db = currentDb();
    sender->handle(this, FXSEL(SEL_COMMAND, db && db->info && *db->info ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

long readyMadeDbs::onUpdLicense(FXObject* sender, FXSelector, void*) {
    const ready_made_db* db = currentDb();
    sender->handle(this, FXSEL(SEL_COMMAND, db && db->licence && *db->licence ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

// titleFormat must hold exactly one %s, which receives the name of the current database. The
// window is modal, so the title and text only need to last for this call.
void readyMadeDbs::showText(const char* titleFormat, const char* text) {
    const ready_made_db* db = currentDb();
    FXString title;
    title.format(titleFormat, db && db->name ? db->name : "");
    help_window window(this, title.text(), text);
    window.execute(PLACEMENT_OWNER);
}

long readyMadeDbs::onCmdMoreInfo(FXObject*, FXSelector, void*) {
    const ready_made_db* db = currentDb();
    if (!db || !db->info || !*db->info) return 1;
    // A web address goes to the browser as one argument; one it refuses is shown as text.
    if (!strncmp(db->info, "http://", 7) && openLink(db->info)) return 1;
    showText(langText("%s - Info", "%s - informacje"), db->info);
    return 1;
}

long readyMadeDbs::onCmdLicense(FXObject*, FXSelector, void*) {
    const ready_made_db* db = currentDb();
    if (db && db->licence && *db->licence) showText(langText("%s - License", "%s - licencja"), db->licence);
    return 1;
}

// Runs the whole download: note the queue's state, receive, discard duplicates, save, report. A
// double click on the list arrives here too, without passing the button's enabled state, so the
// choice is checked again.
long readyMadeDbs::onCmdDownload(FXObject*, FXSelector, void*) {
    const ready_made_db* db = currentDb();
    if (!db || !mainWindow || mainWindow->isNetBusy()) return 1;
    FXString name = db->name ? db->name : "";
    FXString title;
    title.format(langText("Downloading %s", "Pobieranie %s"), name.text());
    u32 lastQueuedId = 0;
    // Must be taken before the download, as it is the border between old and new items. An empty
    // queue gives 0, and then each item with a higher id counts as new.
    for (elem_queue* q = queue_list; q; q = q->next) lastQueuedId = FXMAX(lastQueuedId, q->id);
    int queuedBefore = get_elq_count();
    getApp()->beginWaitCursor();
    mainWindow->openProgressDialog(this, title.text(),
                                   langText("Receiving data, please wait.", "Odbieranie danych, proszę czekać."));
    int result = vd_net_get_database(name.text());
    getApp()->endWaitCursor();
    mainWindow->closeProgressDialog();
    // Chores wait until the event loop is idle, so the counters are refreshed after the duplicates
    // are gone. They are posted before the result is tested, which refreshes the main window after
    // a failure too.
    getApp()->addChore(mainWindow, mainWindowIds::ID_REFRESH_COUNTERS);
    getApp()->addChore(mainWindow, mainWindowIds::ID_REFRESH_NEW_BUTTON);
    if (result != 0) {
        myMessageBox::error(this, MBOX_OK, langText("Problem With Connection", "Problem z połączeniem"),
                            langText("Learning Database (%s) not downloaded, there was a problem with network "
                                     "connection.",
                                     "Baza nauki (%s) nie została zainstalowana, wystąpił problem z połączeniem."),
                            name.text());
        return 1;
    }
    int discarded = discardDownloadedDuplicates(lastQueuedId);
    // Counted after the discarding, so only items that stayed are included: with 10 queued before,
    // 50 received and 20 discarded, 40 - 10 gives 30.
    int added = get_elq_count() - queuedBefore;
    // Also saves when added is 0 but duplicates were discarded, since the queue was changed in
    // between.
    if (added != 0 || discarded != 0) mainWindow->saveAddedItems(SAVE_QUEUE);
    if (added > 0) {
        // Stays empty when nothing was discarded, so the second %s of the message vanishes;
        // otherwise it brings its own blank line.
        FXString note;
        if (discarded)
            note.format(langText("%d items were not added to your database, because your database already had "
                                 "them.\n\n",
                                 "%d jednostek nie zostało dodanych, bo Twoja baza nauki już je miała.\n\n"),
                        discarded);
        myMessageBox::information(
            this, MBOX_OK, langText("Successfully Downloaded", "Baza zainstalowana"),
            langText("Learning Database (%s) successfully downloaded and added the queue.\n%sIn order to start adding "
                     "the queued-items to the learning process, press \"New\" in the main Tessavoran window.\n\nHint: "
                     "Press \"New\" with the RIGHT mouse button if you want to narrow down the introduction of items "
                     "to specific category.",
                     "Baza nauki (%s) została pobrana i zainstalowana, jej elementy czekają teraz w tzw. \"kolejce\".\n"
                     "%sPrzyciśnij \"Nowe\" (przycisk dostępny w głównym oknie Tessavoran) aby zacząć dodawać elementy "
                     "z kolejki do procesu nauki.\nElementy w kolejce są bierne (czekają), elementy w \"procesie "
                     "nauki\" mają wyznaczoną następną powtórkę.\n\nWskazówka: przyciśnij \"Nowe\" PRAWYM przyciskiem "
                     "myszki aby ograniczyć dodawanie elementów do konkretnej kategorii."),
            name.text(), note.text());
    } else {
        myMessageBox::information(this, MBOX_OK, langText("Already installed", "Baza już zainstalowana"),
                                  langText("Items of the database (%s) were already in your database, duplicates were "
                                           "not added.",
                                           "Jednostki bazy nauki (%s) już istniały w Twojej bazie nauki, duplikaty "
                                           "nie zostały dodane."),
                                  name.text());
    }
    return 1;
}
