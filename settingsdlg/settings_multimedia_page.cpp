// The settings dialog's Multimedia page: the program that plays sounds, how
// images and sounds added to an item are kept (copied into a folder of the
// database, or linked), and the limits for media files sent to the server.
#include "settingsdlg/settings.h"

#include "engine/paths.h"
#include "engine/spawn.h"
#include "framework/app.h"
#include "framework/file_icons.h"
#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "framework/main_window_ids.h"
#include "framework/message_box.h"
#include "framework/path_utils.h"
#include "framework/text_utils.h"
#include "settingsdlg/settings_rules.h"

namespace {

// The section of the two size settings. They are read from and written to the registry directly at
// each use, with no copy in theApp to keep in step.
const char* const NETWORK = "Network";
// Both sizes are counted in KiB, as the key names say.
const char* const LIMIT_KEY = "media_filesize_limit_kib";
const char* const SHRINK_KEY = "media_shrink_above_kib";
// Used when the key is missing. The handler that shows a setting and the one that checks it pass
// the same fallback, so what the user sees is also what the check works with.
const int DEFAULT_LIMIT = 400;
const int DEFAULT_SHRINK = 0;

// Pairs of English and Polish texts. The row number is stored as images_handling: 0 copies the
// image, 1 keeps only a link.
const char* const imagesRows[] = {
    "Copy image and save it in the database's images directory",
    "Skopiuj obrazek zapisując go jako plik w katalogu obrazków bazy",
    "In Tessavoran database save only link to the external image",
    "W bazie Tessavoran zapamiętaj tylko odnośnik do zewnętrznego pliku",
};

// The same layout and numbering as the image rows, stored as sounds_handling.
const char* const soundsRows[] = {
    "Copy sound and save it in the database's sounds directory",
    "Skopiuj dźwięk zapisując go jako plik w katalogu dźwięków bazy",
    "In Tessavoran database save only link to the external sound",
    "W bazie Tessavoran zapamiętaj tylko odnośnik do zewnętrznego pliku",
};

// Six pairs in the order expected by sizeLimitValue and sizeLimitRow, which turn a row into KiB
// and back. Moving or adding a row means changing both functions too.
const char* const sizeLimitRows[] = {"100KiB", "100KiB", "200KiB", "200KiB", "400KiB", "400KiB",
                                     "600KiB", "600KiB", "1MiB",   "1MiB",   "2MiB",   "2MiB"};
// Six pairs, tied in the same way to shrinkValue and shrinkRow.
const char* const shrinkRows[] = {"off",    "wyłączone", "1KiB",   "1KiB",   "50KiB", "50KiB",
                                  "100KiB", "100KiB",    "300KiB", "300KiB", "600kiB", "600kiB"};

// Callers join this folder to a relative path with no separator between, so the path must end in a
// slash: "/home/u/db/" and "images/" give "/home/u/db/images/".
FXString dataDir() {
    return FXString(path_to_data_dir);
}

// A relative media folder lies in the database folder, shown in front of it.
FXString prefixOf(const FXString& dir) {
    // An empty or absolute folder gives an empty prefix, since putting the database folder before
    // it would show a wrong path.
    return !dir.empty() && isRelativePath(dir) ? dataDir() : FXString();
}

int networkValue(FXApp* app, const char* key, int fallback) {
    return app->reg().readIntEntry(NETWORK, key, fallback);
}

void enableIf(FXWindow* w, bool on) {
    if (on)
        w->enable();
    else
        w->disable();
}

}  // namespace

// The row of the application that plays sounds.
void settings::buildSoundAppRow(FXComposite* page) {
    FXHorizontalFrame* appRow = keep(new FXHorizontalFrame(page, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0));
    keep(new FXLabel(appRow,
                     langText("Sound files handling application:\tPath to an application that will handle sound files "
                              "(e.g. /usr/bin/mplayer)\t@",
                              "Aplikacja obsługująca dźwięki:\tŚcieżka do aplikacji obsługującej dźwięki (np. "
                              "/usr/bin/mplayer).\tAplikacja obsługująca dźwięki:\t@"),
                     nullptr, LABEL_NORMAL | LAYOUT_CENTER_Y));
    // The field and its menu share ID_SOUND_APP. onCmdSoundApp compares the sender with
    // soundAppField to see whether a program is to be chosen.
    soundAppField = keep(new FXTextField(appRow, 42, this, ID_SOUND_APP, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X));
    const char* appHelp = langText("Path to an application that will handle sound files (e.g. /usr/bin/mplayer)",
                                   "Ścieżka do aplikacji obsługującej dźwięki (np. /usr/bin/mplayer).");
    soundAppField->setHelpText(appHelp);
    soundAppField->setTipText(appHelp);
    soundAppField->setText(theApp->sound_app_path);
    // The line that removes the icon casts the menu's first child to a menu command, so pathMenu
    // has to keep putting that command first.
    soundAppMenu = pathMenu(soundAppField, ID_SOUND_APP, "Set Application", "Ustaw aplikacje");
    // Choosing a program is not choosing a folder.
    static_cast<FXMenuCommand*>(soundAppMenu->getFirst())->setIcon(nullptr);
}

// The groups of adding images and adding sounds: how each is handled, and
// the folder copies go to.
void settings::buildMediaGroups(FXComposite* page) {
    // One line of the table that builds the two groups. Images and sounds differ only in these
    // values, so a change to the loop below affects both alike.
    struct mediaGroup {
        const char* english;
        const char* polish;
        const char* whenEnglish;
        const char* whenPolish;
        const char* const* rows;
        FXSelector handlingId;
        const char* dirEnglish;
        const char* dirPolish;
        FXSelector dirId;
        // A reference to theApp's own string, read while the widgets are built. The table is local
        // to this method, so the reference isn't kept longer.
        const FXString& dir;
        // These four point at the dialog's members. The loop stores the new widgets through them,
        // and onUpdMediaHandling and the folder choosers later find the widgets there.
        FXLabel** dirLabel;
        FXLabel** prefix;
        FXTextField** field;
        FXMenuPane** menu;
    };
    const mediaGroup groups[] = {
        {"Adding Images", "Dodawanie obrazków", "When adding an image to question or answer:",
         "Podczas dodawania obrazka do pytania lub odpowiedzi:", imagesRows, ID_IMAGES_HANDLING,
         "Directory for saved images (can be relative to database directory):",
         "Katalog do zapisu obrazków (może być relatywny do katalogu bazy):", ID_IMAGES_DIR,
         theApp->imgs_from_internet_path, &imagesDirLabel, &imagesDirPrefix, &imagesDirField, &imagesDirMenu},
        {"Adding Sounds", "Dodawanie dźwięków", "When adding a sound to question or answer:",
         "Podczas dodawania dźwięku do pytania lub odpowiedzi:", soundsRows, ID_SOUNDS_HANDLING,
         "Directory for saved sounds (can be relative to database directory):",
         "Katalog do zapisu dźwięków (może być relatywny do katalogu bazy):", ID_SOUNDS_DIR,
         theApp->snds_from_internet_path, &soundsDirLabel, &soundsDirPrefix, &soundsDirField, &soundsDirMenu},
    };
    for (const mediaGroup& g : groups) {
        FXGroupBox* box =
            keep(new FXGroupBox(page, langText(g.english, g.polish), GROUPBOX_NORMAL | FRAME_GROOVE | LAYOUT_FILL_X));
        keep(new FXLabel(box, langText(g.whenEnglish, g.whenPolish)));
        // No row is selected here. onUpdMediaHandling selects it from theApp when the list asks
        // for an update.
        FXListBox* list = keep(new FXListBox(box, this, g.handlingId, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X));
        appendRows(list, g.rows, 2);
        list->setNumVisible(2);
        *g.dirLabel = keep(new FXLabel(box, langText(g.dirEnglish, g.dirPolish)));
        // The last zero is the spacing between children. Together with the prefix label's zero
        // right padding it lets "/home/u/db/" and "images/" read as one unbroken path.
        FXHorizontalFrame* dirRow = keep(new FXHorizontalFrame(box, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 0));
        *g.prefix = keep(new FXLabel(dirRow, literalLabel(prefixOf(g.dir)), nullptr, LABEL_NORMAL | LAYOUT_CENTER_Y, 0,
                                     0, 0, 0, DEFAULT_PAD, 0));
        *g.field = keep(new FXTextField(dirRow, 32, this, g.dirId, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X));
        (*g.field)->setText(g.dir);
        *g.menu = pathMenu(*g.field, g.dirId, "Set Directory", "Ustaw katalog");
    }

}

// The group of the media's network synchronisation and its size limits.
void settings::buildMediaSyncGroup(FXComposite* page) {
    FXGroupBox* sync = keep(new FXGroupBox(page, langText("Network sync", "Synchronizacja sieciowa"),
                                           GROUPBOX_NORMAL | FRAME_GROOVE | LAYOUT_FILL_X));
    // This switch belongs to the main window. The two lists below it read the same option in their
    // update handlers and grey out while it is off.
    keep(new FXCheckButton(sync,
                           langText("During network operation, sync also multimedia files",
                                    "Podczas operacji sieciowej, synchronizuj również pliki multimedialne"),
                           getOwner(), mainWindowIds::ID_SYNC_MEDIA));
    // Three columns: label, list, and a cell that only the shrink row uses, for its "?" button.
    FXMatrix* limits = keep(new FXMatrix(sync, 3, MATRIX_BY_COLUMNS));
    // Kept in a member so that onUpdSizeLimit can grey it out together with the list.
    sizeLimitLabel = keep(new FXLabel(limits,
                                      langText("Max. media file's size that will be copied to server:",
                                               "Maks. rozmiar pliku, który będzie skopiowany na serwer:"),
                                      nullptr, LABEL_NORMAL | LAYOUT_CENTER_Y));
    FXListBox* limitList = keep(new FXListBox(limits, this, ID_SIZE_LIMIT, FRAME_SUNKEN | FRAME_THICK));
    appendRows(limitList, sizeLimitRows, 6);
    limitList->setNumVisible(6);
    // Fills the third cell of the first row. Without it the shrink label would move up into that
    // cell and the rest of its row would shift as well.
    keep(new FXFrame(limits, FRAME_NONE));
    shrinkLabel = keep(new FXLabel(limits,
                                   langText("Try to shrink files on the server side bigger than:",
                                            "Próbuj zmniejszyć pliki po stronie serwera większe niż:"),
                                   nullptr, LABEL_NORMAL | LAYOUT_CENTER_Y));
    FXListBox* shrinkList = keep(new FXListBox(limits, this, ID_SHRINK, FRAME_SUNKEN | FRAME_THICK));
    appendRows(shrinkList, shrinkRows, 6);
    shrinkList->setNumVisible(6);
    // Enabled and disabled by onUpdSizeLimit, although it stands in the shrink list's row.
    shrinkInfoButton = keep(new myButton(limits, " ? ", nullptr, this, ID_SHRINK_INFO, BUTTON_NORMAL | LAYOUT_CENTER_Y));
}

void settings::buildMultimediaPage(FXComposite* page) {
    buildSoundAppRow(page);
    buildMediaGroups(page);
    buildMediaSyncGroup(page);
}

// Copying or linking: the folder widgets of copies only while copying.
long settings::onCmdImagesHandling(FXObject*, FXSelector, void* ptr) {
    // The chosen row is the stored value, so no translation is needed. The folder widgets aren't
    // touched here; they follow at the next onUpdMediaHandling.
    theApp->images_handling = (int)(FXival)ptr;
    // The note appears only when linking is chosen, because that is when a user might expect web
    // images to be left where they are.
    if (theApp->images_handling == 1)
        myMessageBox::information(
            this, MBOX_OK, langText("Note About Web-links", "Uwaga nt. linków sieciowych"), "%s",
            langText("Note: links to images in the Internet are always downloaded and saved\nas files in the images "
                     "directory regardless of the settings.",
                     "Uwaga: odnośniki do obrazków w Internecie są pobierane z Internetu\n i zapisywane jako pliki w "
                     "katalogu obrazków niezależnie od ustawień."));
    return 1;
}

long settings::onCmdSoundsHandling(FXObject*, FXSelector, void* ptr) {
    theApp->sounds_handling = (int)(FXival)ptr;
    return 1;
}

long settings::onUpdMediaHandling(FXObject* sender, FXSelector sel, void*) {
    // Serves both lists. Any id other than that of the image list is taken to be the sound list.
    bool images = FXSELID(sel) == ID_IMAGES_HANDLING;
    FXint row = images ? theApp->images_handling : theApp->sounds_handling;
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETINTVALUE), &row);
    FXWindow* folderWidgets[3] = {images ? imagesDirLabel : soundsDirLabel, images ? imagesDirPrefix : soundsDirPrefix,
                                  images ? imagesDirField : soundsDirField};
    // Row 0 is copying, so the label, prefix and field are enabled for it and greyed out for
    // linking. A negative stored value counts as copying here too.
    for (FXWindow* w : folderWidgets) enableIf(w, row <= 0);
    return 1;
}

// Shared by the image and sound folders. It changes only the field and the prefix before it; the
// paths in theApp stay as they are.
void settings::chooseMediaDir(FXTextField* field, FXLabel* prefix, const char* titleEnglish, const char* titlePolish) {
    myDirDialog chooser(this, langText(titleEnglish, titlePolish), 0, 0, 0, 400, 300);
    FXString current = field->getText();
    // A relative path is completed with the database folder before it is tested, as otherwise it
    // would be looked up from the program's working directory.
    if (!current.empty() && isRelativePath(current)) current = dataDir() + current;
    // An empty field or a folder that doesn't exist makes the chooser start in the database
    // folder.
    chooser.setDirectory(!current.empty() && FXStat::isDirectory(current) ? current : dataDir());
    // Cancelling leaves both the field and its prefix unchanged.
    if (!chooser.execute(PLACEMENT_CURSOR)) return;
    FXString chosen = chooser.getDirectory();
    // The closing slash must be added before the comparison below, because the base ends in one:
    // only then does a neighbour such as "/home/u/db2/" fail to match "/home/u/db/".
    if (chosen.empty() || chosen[chosen.length() - 1] != '/') chosen += '/';
    FXString base = dataDir();
    // Inside the database folder it is kept relative, so it moves with the database.
    if (!base.empty() && chosen.length() >= base.length() && compare(chosen, base, base.length()) == 0) {
        // Cuts the base off the front: "/home/u/db/images/" with base "/home/u/db/" leaves
        // "images/", and the base moves to the prefix label.
        chosen = chosen.mid(base.length(), chosen.length() - base.length());
        // FOX gives '&' and tabs in a label a special meaning, so the path goes through
        // literalLabel, as it does when the page is built.
        prefix->setText(literalLabel(base));
    } else {
        // A folder elsewhere is kept as an absolute path, so the prefix has to go, or the two
        // together would read as a path that doesn't exist.
        prefix->setText(FXString());
    }
    field->setText(chosen);
}

// Typing a path by hand never opens a chooser.
long settings::onCmdImagesDir(FXObject* sender, FXSelector, void*) {
    if (sender != imagesDirField)
        chooseMediaDir(imagesDirField, imagesDirPrefix, "Setting Directory for Saved Images",
                       "Wybór katalogu do zapisu obrazków");
    return 1;
}

long settings::onCmdSoundsDir(FXObject* sender, FXSelector, void*) {
    if (sender != soundsDirField)
        chooseMediaDir(soundsDirField, soundsDirPrefix, "Setting Directory for Saved Sounds",
                       "Wybór katalogu do zapisu dźwięków");
    return 1;
}

long settings::onCmdSoundApp(FXObject* sender, FXSelector, void*) {
    if (sender == soundAppField) return 1;
    myFileDialog chooser(this,
                         langText("Setting Application That Will Handle Sound Files",
                                  "Wybór aplikacji obsługującej dźwięki"),
                         0, 0, 0, 500, 300);
    // The field holds the player and its arguments: the program is its first word,
    // and a chosen program whose path has blanks goes in quoted.
    std::vector<std::string> words = commandWords(soundAppField->getText().text());
    // An empty field gives no words, which is tested before taking the first. From
    // "/usr/bin/mplayer -quiet" only "/usr/bin/mplayer" is used.
    FXString current = words.empty() ? FXString() : FXString(words[0].c_str());
    // The chooser starts at the current program only if that is an existing executable file. A
    // bare command name is looked up here as a file and not through the search path.
    if (!current.empty() && FXStat::isFile(current) && FXStat::isExecutable(current)) chooser.setFilename(current);
    // The chosen program replaces the whole text of the field, including any arguments that stood
    // after the old one.
    if (chooser.execute(PLACEMENT_CURSOR)) soundAppField->setText(quotedCommandWord(chooser.getFilename().text()).c_str());
    return 1;
}

long settings::onCmdSizeLimit(FXObject*, FXSelector, void* ptr) {
    // The list sends a row number, which is turned into KiB before it is checked and stored.
    int limit = sizeLimitValue((int)(FXival)ptr);
    // Whether a limit is allowed depends on the shrink setting stored at this moment: 1MiB and
    // more need shrinking turned on. onCmdShrink guards the same rule from the other side.
    if (sizeLimitAllowed(limit, networkValue(getApp(), SHRINK_KEY, DEFAULT_SHRINK))) {
        getApp()->reg().writeIntEntry(NETWORK, LIMIT_KEY, limit);
        return 1;
    }
    // Nothing was written, so the list still shows the refused row only until the next
    // onUpdSizeLimit selects the stored one again.
    myMessageBox::warning(this, MBOX_OK, langText("Too Big", "Duże pliki"), "%s",
                          langText("Files of 1MiB size and bigger can be uploaded only when \"Shrink\" option below "
                                   "is turned on.",
                                   "Pliki o rozmiarze 1MiB i większę mogą być wysyłane tylko jeśli opcja "
                                   "\"zmniejszania\" poniżej jest włączona."));
    return 1;
}

long settings::onUpdSizeLimit(FXObject* sender, FXSelector, void*) {
    bool on = theApp->sync_multimedia_during_netsync;
    // The sender is the list itself, so it can be handled in one loop with its label and the "?"
    // button, which have no update handler of their own here.
    FXWindow* limitWidgets[3] = {static_cast<FXWindow*>(sender), sizeLimitLabel, shrinkInfoButton};
    for (FXWindow* w : limitWidgets) enableIf(w, on);
    // While syncing is off the list is only greyed out and its row is left alone. The stored limit
    // is shown again once syncing is on.
    if (on) {
        FXint row = sizeLimitRow(networkValue(getApp(), LIMIT_KEY, DEFAULT_LIMIT));
        sender->handle(this, FXSEL(SEL_COMMAND, ID_SETINTVALUE), &row);
    }
    return 1;
}

long settings::onCmdShrink(FXObject*, FXSelector, void* ptr) {
    int shrink = shrinkValue((int)(FXival)ptr);
    // Stored without a check, since any shrink setting may be chosen. It is the size limit that
    // gives way, in the lines that follow.
    getApp()->reg().writeIntEntry(NETWORK, SHRINK_KEY, shrink);
    int limit = networkValue(getApp(), LIMIT_KEY, DEFAULT_LIMIT);
    // Turning shrinking off can leave a limit that is no longer allowed, such as 1MiB.
    // sizeLimitWithShrink gives the limit that may stand beside the new setting, and it is written
    // only if it differs.
    int allowed = sizeLimitWithShrink(limit, shrink);
    if (allowed != limit) getApp()->reg().writeIntEntry(NETWORK, LIMIT_KEY, allowed);
    return 1;
}

long settings::onUpdShrink(FXObject* sender, FXSelector, void*) {
    // The same switch that governs the size limit, so both rows are enabled and greyed out
    // together.
    bool on = theApp->sync_multimedia_during_netsync;
    enableIf(static_cast<FXWindow*>(sender), on);
    enableIf(shrinkLabel, on);
    if (on) {
        // Read from the registry on each update, so the row shown is always the value that the
        // check in onCmdSizeLimit uses.
        FXint row = shrinkRow(networkValue(getApp(), SHRINK_KEY, DEFAULT_SHRINK));
        sender->handle(this, FXSEL(SEL_COMMAND, ID_SETINTVALUE), &row);
    }
    return 1;
}

long settings::onCmdShrinkInfo(FXObject*, FXSelector, void*) {
    myMessageBox::information(
        this, MBOX_OK, langText("Info About Shrink", "Informacja o zmniejszaniu plików"), "%s",
        langText("If this options is turned on, server will automatically attempt to reduce size of images and "
                 "sounds\nthat are bigger than the limit set here.\nThis optimization can decrease visible image size "
                 "and/or decrease image/sound quality,\nbut sensible limits are set and thus decrease in quality "
                 "should not be noticable in most cases.",
                 "Jeśli ta opcja jest włączona, obrazki i dźwięki których rozmiar jest większy niż tutaj "
                 "ustawiony,\nbędą automatycznie poddane próbie zmniejszenia.\nTa operacja może zmniejszyć wielkość "
                 "widocznego obrazka oraz obniżyć jakość obrazka lub dźwięku,\njednak w rozsądnych granicach (zwykle "
                 "utrata jakości jest niezauważalna)."));
    return 1;
}
