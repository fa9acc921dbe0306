// The server login dialog: its two fields and their limits, Enter in each,
// and the question that keeps an accepted login with the options.
#include "framework/login_dialog.h"

#include "framework/app.h"
#include "framework/button_row.h"
#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "framework/option_handover.h"
#include "netclient/connection.h"

// Asks for a login name and password in a modal dialog and, when accepted, passes them on and
// saves the settings. askServerLogin runs the whole course: it builds the dialog with the name
// already held, waits for the user, then reads both fields. One test, acceptable(), decides for
// the OK button and for Enter in the password field alike, while the line under the fields tells
// the user which text is too long.
FXDEFMAP(loginDialog) loginDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, loginDialog::ID_NAME, loginDialog::onCmdName),
    FXMAPFUNC(SEL_COMMAND, loginDialog::ID_PASSWORD, loginDialog::onCmdPassword),
    FXMAPFUNC(SEL_COMMAND, loginDialog::ID_OK, FXDialogBox::onCmdAccept),
    FXMAPFUNC(SEL_UPDATE, loginDialog::ID_OK, loginDialog::onUpdOK),
    FXMAPFUNC(SEL_UPDATE, loginDialog::ID_LIMIT, loginDialog::onUpdLimit),
};

FXIMPLEMENT(loginDialog, FXDialogBox, loginDialogMap, ARRAYNUMBER(loginDialogMap))

loginDialog::loginDialog(FXWindow* owner, const FXString& name, bool refused)
    : FXDialogBox(owner, langText("Tessavoran Server Login", "Logowanie do serwera Tessavoran"),
                  DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4),
      nameField(NULL), passwordField(NULL) {
    // A refusal changes only this text: the name is still filled in and the password starts empty
    // in both cases.
    new FXLabel(this,
                refused ? langText("The server did not accept the login name and password.\nPlease enter them again.",
                                   "Serwer nie przyjął nazwy użytkownika i hasła.\nPodaj je ponownie.")
                        : langText("Enter the login name and password of your account\non the Tessavoran server.",
                                   "Podaj nazwę użytkownika i hasło swojego konta\nna serwerze Tessavoran."),
                NULL, JUSTIFY_LEFT | LAYOUT_FILL_X);
    FXMatrix* matrix = new FXMatrix(this, 2, MATRIX_BY_COLUMNS | LAYOUT_FILL_X);
    new FXLabel(matrix, langText("Login name:", "Nazwa użytkownika:"), NULL, LABEL_NORMAL | LAYOUT_CENTER_Y);
    nameField = new FXTextField(matrix, 30, this, ID_NAME,
                                TEXTFIELD_ENTER_ONLY | FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_COLUMN);
    nameField->setText(name);
    new FXLabel(matrix, langText("Password:", "Hasło:"), NULL, LABEL_NORMAL | LAYOUT_CENTER_Y);
    // As Enter in this field can accept the dialog, TEXTFIELD_ENTER_ONLY keeps a mere loss of
    // focus from sending the same command.
    passwordField = new FXTextField(matrix, 30, this, ID_PASSWORD,
                                    TEXTFIELD_PASSWD | TEXTFIELD_ENTER_ONLY | FRAME_SUNKEN | FRAME_THICK |
                                        LAYOUT_FILL_X | LAYOUT_FILL_COLUMN);
    // Blank while what is typed fits: the line keeps its room either way.
    FXLabel* limit = new FXLabel(this, " ", NULL, JUSTIFY_LEFT | LAYOUT_FILL_X);
    // FXLabel's constructor takes no target, so it is set here; without target and selector the
    // label's updates would never reach onUpdLimit.
    limit->setTarget(this);
    limit->setSelector(ID_LIMIT);

    new FXHorizontalSeparator(this, SEPARATOR_GROOVE | LAYOUT_FILL_X);
    FXHorizontalFrame* buttons = new myHorizontalFrame(this, LAYOUT_RESERVED_1 | LAYOUT_FILL_X | PACK_UNIFORM_WIDTH);
    new myButton(buttons, tr("&OK"), NULL, this, ID_OK, BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT,
                 0, 0, 0, 0, 38, 38, 2, 2);
    new myButton(buttons, tr("&Cancel"), NULL, this, ID_CANCEL, FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT, 0, 0, 0,
                 0, 38, 38, 2, 2);
}

// The focus is set after the base class has created the windows. With a name already filled in,
// only the password is left to type, so the cursor starts there.
void loginDialog::create() {
    FXDialogBox::create();
    if (nameField->getText().empty())
        nameField->setFocus();
    else
        passwordField->setFocus();
}

// Lengths are in bytes of UTF-8, not characters: ten letters "ł" count as 20. Both limits are
// inclusive, and an empty name or password is refused.
bool loginDialog::acceptable() const {
    FXint name = nameField->getText().length(), password = passwordField->getText().length();
    return name > 0 && name <= NET_LOGIN_MAX_BYTES && password > 0 && password <= NET_PASSWORD_MAX_BYTES;
}

// Moves on whatever the name holds; an empty or overlong one is stopped later by acceptable().
long loginDialog::onCmdName(FXObject*, FXSelector, void*) {
    passwordField->setFocus();
    return 1;
}

// When the test fails Enter does nothing and the dialog stays open. The limit line then explains a
// text that is too long, but not an empty one.
long loginDialog::onCmdPassword(FXObject*, FXSelector, void*) {
    if (acceptable()) handle(this, FXSEL(SEL_COMMAND, ID_ACCEPT), NULL);
    return 1;
}

long loginDialog::onUpdOK(FXObject* sender, FXSelector, void*) {
    sender->handle(this, FXSEL(SEL_COMMAND, acceptable() ? ID_ENABLE : ID_DISABLE), NULL);
    return 1;
}

// Runs at each update of the label, so the message comes and goes as the user types. There is room
// for one message and the name goes first: with both texts too long, the password's shows only
// after the name has been shortened.
long loginDialog::onUpdLimit(FXObject* sender, FXSelector, void*) {
    FXString limit = " ";
    if (nameField->getText().length() > NET_LOGIN_MAX_BYTES)
        limit.format(langText("The login name can have at most %d bytes.",
                              "Nazwa użytkownika może mieć najwyżej %d bajty."),
                     NET_LOGIN_MAX_BYTES);
    else if (passwordField->getText().length() > NET_PASSWORD_MAX_BYTES)
        limit.format(langText("The password can have at most %d bytes.", "Hasło może mieć najwyżej %d bajtów."),
                     NET_PASSWORD_MAX_BYTES);
    // The label copies the string while handling the message, so the address of a local is enough.
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &limit);
    return 1;
}

// True means that a login was entered and stored, not that the server took it: nothing here
// contacts the server. On Cancel it returns false and the login held before stays as it was.
bool askServerLogin(FXWindow* owner, bool refused) {
    // The name the client holds is offered even without a password.
    loginDialog dialog(owner, get_net_login(), refused);
    if (!dialog.execute(PLACEMENT_OWNER)) return false;
    // Must come before saveSettings, or the save would miss the new login.
    handOverCredentials(dialog.getName().text(), dialog.getPassword().text());
    // Kept at once, as the settings dialog keeps what it changed: a run that
    // ends without closing its window would lose it otherwise.
    theApp->saveSettings();
    return true;
}
