// The database folder chooser's dialog: accepting a folder, making a new
// database folder, and keeping its size.
#include "collection/tn_open_dialog.h"
#include "collection/folder_chooser_rules.h"
#include "framework/button_row.h"
#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "framework/media_files.h"
#include "framework/message_box.h"
#include "framework/text_utils.h"

// clang-format off
FXDEFMAP(TNOpenDialog) TNOpenDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_ACCEPT, TNOpenDialog::onCmdAccept),
    FXMAPFUNC(SEL_COMMAND, TNOpenDialog::ID_OPEN, TNOpenDialog::onCmdAccept),
    FXMAPFUNC(SEL_COMMAND, TNOpenDialog::ID_CREATE_NEW, TNOpenDialog::onCmdCreateNew),
};
// clang-format on

FXIMPLEMENT(TNOpenDialog, FXDialogBox, TNOpenDialogMap, ARRAYNUMBER(TNOpenDialogMap))

TNOpenDialog::TNOpenDialog(FXWindow* owner, FXuchar mode, const FXString& title, FXuint opts, FXint x, FXint y,
                           FXint w, FXint h)
    : FXDialogBox(owner, title, opts | DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE, x, y, w, h, 0, 0, 0, 0, 4, 4),
      mode(mode) {
    // Mode 0 turns on the selector's openMode. A double click in the tree arrives here as ID_OPEN,
    // which is mapped to onCmdAccept just as ID_ACCEPT is.
    selector = new TNDirSelector(this, mode == 0, this, ID_OPEN, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The selector makes its buttons without targets, so they do nothing until connected here.
    // Cancel goes to FXDialogBox's own handler.
    selector->acceptButton()->setTarget(this);
    selector->acceptButton()->setSelector(FXDialogBox::ID_ACCEPT);
    selector->createNewButton()->setTarget(this);
    selector->createNewButton()->setSelector(ID_CREATE_NEW);
    selector->cancelButton()->setTarget(this);
    selector->cancelButton()->setSelector(FXDialogBox::ID_CANCEL);
    // With no stored size, the present width and height serve as defaults and nothing changes.
    setWidth(getApp()->reg().readIntEntry("Directory Dialog", "width", getWidth()));
    setHeight(getApp()->reg().readIntEntry("Directory Dialog", "height", getHeight()));
}

// Left to the base class, the selector would be deleted only after this class's part of the window
// was gone.
TNOpenDialog::~TNOpenDialog() {
    // The selector takes its key out of this window's table, so it goes first.
    delete selector;
}

// Accepting and cancelling both end by hiding the dialog, so the size is kept either way.
void TNOpenDialog::hide() {
    FXDialogBox::hide();
    getApp()->reg().writeIntEntry("Directory Dialog", "width", getWidth());
    getApp()->reg().writeIntEntry("Directory Dialog", "height", getHeight());
}

FXuint TNOpenDialog::execute(FXuint placement) {
    // setDirectory leaves the button states alone, so they are worked out here for whatever folder
    // the caller has set beforehand.
    selector->onClicked(this, 0, nullptr);
    return FXDialogBox::execute(placement);
}

void TNOpenDialog::setDirectory(const FXString& path) {
    selector->setDirectory(path);
}

FXString TNOpenDialog::getDirectory() const {
    return selector->getDirectory();
}

void TNOpenDialog::showHiddenFiles(bool showing) {
    selector->dirList()->showHiddenFiles(showing);
}

void TNOpenDialog::showFiles(bool showing) {
    selector->dirList()->showFiles(showing);
}

// The common end for Open or Select, a double click and Create New. In mode 0 the folder joins the
// previously-opened list; a folder picked for merging does not.
long TNOpenDialog::onCmdAccept(FXObject* sender, FXSelector, void* ptr) {
    if (mode == 0) selector->rememberFolder(selector->getDirectory());
    // The incoming selector may be ID_OPEN or ID_CREATE_NEW, so the base class is given ID_ACCEPT
    // instead. It ends the modal loop and execute returns 1.
    return FXDialogBox::onCmdAccept(sender, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), ptr);
}

// An empty folder is taken as the database folder itself. Otherwise a new one is created inside
// it, and a cancelled question, an empty name or a failed creation leaves the chooser open.
long TNOpenDialog::onCmdCreateNew(FXObject* sender, FXSelector sel, void* ptr) {
    FXString path = selector->getDirectory();
    if (folderLooksEmpty(path)) return onCmdAccept(sender, sel, ptr);
    FXString name = askNewFolderName(path);
    if (name.empty()) return 1;
    // A typed name lands under `path`: "cards" in "/home/data" gives "/home/data/cards". An
    // absolute name would replace `path`.
    FXString created = FXPath::absolute(path, name);
    if (!FXDir::create(created, 0777)) {
        myMessageBox::warning(this, MBOX_OK, langText("Failed Creating Dir", "Nieudane stworzenie katalogu"),
                              langText("Failed to create %s", "Nie udało się stworzyć %s"), created.text());
        return 1;
    }
    // onCmdAccept remembers the field's folder and the caller reads it afterwards, so the new
    // folder must be in the field first.
    selector->setDirectory(created);
    return onCmdAccept(sender, sel, ptr);
}

FXString TNOpenDialog::askNewFolderName(const FXString& path) {
    FXDialogBox ask(this, langText("Creating New Database", "Tworzenie Nowej Bazy Nauki"),
                    DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4);
    FXString text = FXStringFormat(
        langText("Selected directory is not empty. You probably want to create a new directory inside it for the new "
                 "database files.\nType a name of new directory that will be created in the %s",
                 "Wybrany katalog nie jest pusty. Prawdopodobnie chcesz stworzyć w nim katalog dla plików nowej bazy "
                 "nauki.\nWpisz nazwę katalogu, który zostanie stworzony w %s"),
        path.text());
    new FXLabel(&ask, literalLabel(text), nullptr, JUSTIFY_LEFT | LAYOUT_FILL_X);
    FXHorizontalFrame* row = new FXHorizontalFrame(&ask, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(row,
                langText("and it will be used as the new database directory:",
                         "i będzie użyty jako katalog nowej bazy nauki:"),
                nullptr, LAYOUT_CENTER_Y);
    // Enter accepts the question. Without TEXTFIELD_ENTER_ONLY, leaving an edited field would
    // accept it too, even on the way to Cancel.
    FXTextField* field = new FXTextField(row, 30, &ask, FXDialogBox::ID_ACCEPT,
                                         TEXTFIELD_ENTER_ONLY | FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X);
    FXString name = langText("tessavoran_database", "baza_nauki_tessavoran");
    // The folder is passed with a closing '/': "/data" becomes "/data/", while "/data/" stays.
    // Testing for empty first keeps the index from being -1. `name` goes to the field after this
    // call, so the field offers what the call left in it.
    makeUniqueDirName((!path.empty() && path[path.length() - 1] == '/') ? path : path + "/", name, 9999);
    field->setText(name);
    new FXHorizontalSeparator(&ask, SEPARATOR_GROOVE | LAYOUT_FILL_X);
    FXHorizontalFrame* buttons =
        new myHorizontalFrame(&ask, LAYOUT_FILL_X | PACK_UNIFORM_WIDTH | LAYOUT_RESERVED_1, 0, 0, 0, 0, 0, 0, 0, 0);
    // Children with LAYOUT_RIGHT are placed from the right edge inwards, so Cancel, made first,
    // stands to the right of Create.
    FXButton* cancel = new myButton(buttons, tr("&Cancel"), nullptr, &ask, FXDialogBox::ID_CANCEL,
                                    BUTTON_INITIAL | BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT, 0, 0,
                                    0, 0, 20, 20);
    new myButton(buttons, langText("Crea&te", "&Stwórz"), nullptr, &ask, FXDialogBox::ID_ACCEPT,
                 BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT, 0, 0, 0, 0, 20, 20);
    cancel->setFocus();
    // execute gives 0 on cancel. The name is read while `ask`, which owns the field, still exists.
    if (!ask.execute(PLACEMENT_OWNER)) return FXString::null;
    return field->getText();
}
