// The dialog that asks for the login name and password of the user's server
// account when a network command needs them (none stored, or the stored ones
// refused), and the question that keeps an accepted login with the options.
#pragma once
#include <fx.h>

class loginDialog : public FXDialogBox {
    FXDECLARE(loginDialog)
protected:
    FXTextField* nameField;      // the login name; Enter moves on to the password
    FXTextField* passwordField;  // the password, never shown as typed; Enter accepts as OK does

    loginDialog() : nameField(NULL), passwordField(NULL) {}

private:
    loginDialog(const loginDialog&);
    loginDialog& operator=(const loginDialog&);

public:
    enum {
        ID_NAME = FXDialogBox::ID_LAST,  // Enter in the name field
        ID_PASSWORD,                     // Enter in the password field
        ID_OK,                           // OK, enabled while both fields hold a name and a password that fit
        ID_LIMIT,                        // the line that tells which field holds more than fits
        ID_LAST
    };

    // Starts from the login name given; `refused` says that the server did
    // not accept the one given last.
    loginDialog(FXWindow* owner, const FXString& name, bool refused);
    // The focus goes to the first field to fill; a text field takes it only
    // once it exists.
    virtual void create();

    FXString getName() const { return nameField->getText(); }
    FXString getPassword() const { return passwordField->getText(); }
    // Whether the fields hold a login the server can be given.
    bool acceptable() const;

    long onCmdName(FXObject*, FXSelector, void*);
    long onCmdPassword(FXObject*, FXSelector, void*);
    long onUpdOK(FXObject*, FXSelector, void*);
    long onUpdLimit(FXObject*, FXSelector, void*);
};

// Asks for the login over owner, starting from the login name the server
// client holds; when accepted, the client gets the name and password and the
// options are saved with them. False when cancelled: nothing changed.
bool askServerLogin(FXWindow* owner, bool refused);
