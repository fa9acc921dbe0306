// The server login dialog typed into with the real keyboard: its two forms,
// OK only for a login that fits, an accepted login in the client and in the
// options file (owner-only), Cancel changing nothing, the button order option.
#include <fxkeys.h>

#include "framework/language.h"
#include "framework/login_dialog.h"
#include "dialog_test.h"
#include "login_answer.h"
#include "netclient/connection.h"
#include "options_file.h"
#include "temp_dir.h"
#include "widget_probe.h"

namespace {

using gui::ModalSeam;

// Each test arms a handler through modals(), then makes the blocking dialog call; the handler runs
// while the dialog is open, and the checks follow once it has closed.
class LoginDialog : public DialogTest {
protected:
    // The two fields are told apart only by their place in what probe::all returns: 0 is the login
    // name, 1 the password. A text field added before them would shift both.
    static FXTextField* nameField(FXWindow* d) { return probe::all<FXTextField>(d)[0]; }
    static FXTextField* passwordField(FXWindow* d) { return probe::all<FXTextField>(d)[1]; }
    // This and the two helpers below read the file on each call, so the checks see what reached
    // the disk and not what the client holds in memory.
    std::string optionsFile() { return read_file(gui().settingsPath()); }
    std::string storedLogin() { return storedServerLogin(gui().settingsPath()); }
    unsigned optionsMode() { return permissionBits(gui().settingsPath()); }
};

TEST_F(LoginDialog, ATypedLoginGoesToTheClientAndTheOptionsFileOwnerOnly) {
    ASSERT_TRUE(net_credentials_missing());
    bool passwordHidden = false;
    // Armed before the call below, because that call returns only after the dialog has closed.
    modals().arm([&](FXTopWindow* d) {
        passwordHidden = (passwordField(d)->getTextStyle() & TEXTFIELD_PASSWD) != 0;
        typeServerLogin(input(), "alice", "s3cret")(d);
    });
    EXPECT_TRUE(askServerLogin(owner, false));
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "Tessavoran Server Login");
    EXPECT_EQ(modals().shown()[0].texts.at(0),
              "Enter the login name and password of your account\non the Tessavoran server.");
    // The default order, Cancel first; with buttonsorder=1 the last test expects OK first.
    EXPECT_EQ(modals().shown()[0].buttons, (std::vector<std::string>{"Cancel", "OK"}));
    EXPECT_TRUE(passwordHidden);
    EXPECT_STREQ(get_net_login(), "alice");
    EXPECT_STREQ(get_net_password_given(), "s3cret");
    EXPECT_EQ(storedLogin(), "alice/s3cret");
    EXPECT_EQ(optionsMode(), 0600u);
    // No text of any window shows it.
    for (const std::string& text : modals().shown()[0].texts) EXPECT_EQ(text.find("s3cret"), std::string::npos);

    // Refused: asked again with the name kept and the focus on the password.
    bool focusOnPassword = false;
    // Both values are taken before anything is typed, as typing would change the text and could
    // move the focus.
    std::string nameAtStart;
    modals().arm([&](FXTopWindow* d) {
        focusOnPassword = probe::focused(d) == passwordField(d);
        nameAtStart = nameField(d)->getText().text();
        // An empty name leaves the offered one standing, so the stored login ends as alice/better.
        typeServerLogin(input(), "", "better")(d);
    });
    EXPECT_TRUE(askServerLogin(owner, true));
    // shown() keeps the earlier dialogs, so this second one is at index 1.
    EXPECT_EQ(modals().shown()[1].texts.at(0),
              "The server did not accept the login name and password.\nPlease enter them again.");
    EXPECT_EQ(nameAtStart, "alice");
    EXPECT_TRUE(focusOnPassword);
    EXPECT_STREQ(get_net_password_given(), "better");
    EXPECT_EQ(storedLogin(), "alice/better");
    EXPECT_EQ(optionsMode(), 0600u);
}

// A login name stored without a password is offered, the focus on the
// password.
TEST_F(LoginDialog, AStoredNameWithoutAPasswordIsOffered) {
    set_net_credentials("alice", "");
    // A name alone still counts as missing credentials.
    ASSERT_TRUE(net_credentials_missing());
    std::string nameAtStart;
    bool focusOnPassword = false;
    modals().arm([&](FXTopWindow* d) {
        nameAtStart = nameField(d)->getText().text();
        focusOnPassword = probe::focused(d) == passwordField(d);
        typeServerLogin(input(), "", "s3cret")(d);
    });
    EXPECT_TRUE(askServerLogin(owner, false));
    EXPECT_EQ(nameAtStart, "alice");
    EXPECT_TRUE(focusOnPassword);
    EXPECT_EQ(storedLogin(), "alice/s3cret");
}

TEST_F(LoginDialog, CancelByButtonOrEscapeChangesNothing) {
    set_net_credentials("alice", "old");
    // The settings are saved first so that the file already holds the old login and there is
    // something to compare with afterwards.
    ASSERT_TRUE(gui().saveAndReadSettings().size() > 0);
    const std::string before = optionsFile();
    struct Case {
        const char* how;
        ModalSeam::Answer answer;
    } cases[] = {
        {"Cancel", [this](FXTopWindow* d) {
             // Text is typed before cancelling, so that there is an edit to throw away; without it
             // the test would pass even if Cancel kept changes.
             input().focus(d);
             input().type("changed");
             ModalSeam::clickButton(input(), "Cancel")(d);
         }},
        {"Escape", ModalSeam::then([this](FXTopWindow* d) {
             input().focus(d);
             input().type("changed");
         }, [this](FXTopWindow*) { input().tapKey(KEY_Escape); })},
    };
    for (const Case& c : cases) {
        modals().arm(c.answer);
        EXPECT_FALSE(askServerLogin(owner, true)) << c.how;
        EXPECT_STREQ(get_net_login(), "alice") << c.how;
        EXPECT_STREQ(get_net_password_given(), "old") << c.how;
        // The whole file is compared, so a change to any other setting would fail here too.
        EXPECT_EQ(optionsFile(), before) << c.how;
    }
}

// OK, and Enter in the password, take only a login the server can be
// given; the line under the fields says which one is too long.
TEST_F(LoginDialog, OkOnlyForALoginThatFits) {
    // The longest values accepted; the table adds one character to each in turn to step over the
    // limit. Limits count bytes, not letters: żółw takes 7 bytes and źdźbło 9, so both fit.
    const std::string name63(63, 'n'), password15(15, 'p');
    struct Case {
        std::string name, password;
        bool ok;
        // A single space stands for no message, also when a field is empty and OK is off.
        const char* limit;  // the line under the fields
    } cases[] = {
        {"", "", false, " "},
        {"alice", "", false, " "},
        {"", "secret", false, " "},
        {"alice", "secret", true, " "},
        {name63, password15, true, " "},
        {name63 + "n", password15, false, "The login name can have at most 63 bytes."},
        {"alice", password15 + "p", false, "The password can have at most 15 bytes."},
        {"żółw", "źdźbło", true, " "},
    };
    // Made directly instead of through askServerLogin, so that the name and password can be read
    // from it after it closes. The test owns it and deletes it at the end.
    loginDialog* dialog = new loginDialog(owner, "", false);
    std::vector<std::string> seen, expected;
    modals().arm([&](FXTopWindow* d) {
        FXButton* ok = gui::findButton(d, "OK");
        for (const Case& c : cases) {
            nameField(d)->setText(c.name.c_str());
            passwordField(d)->setText(c.password.c_str());
            // Lets the dialog bring OK and the limit line up to date with the new texts before
            // they are read.
            update();
            // Enter where OK is off leaves the dialog open.
            if (!ok->isEnabled()) probe::tap(passwordField(d), KEY_Return);
            // Eight bytes keep the long names short in a failure message. The cut falls between
            // letters here: źdźbło keeps źdźbł, 2+1+2+1+2 bytes.
            std::string what = c.name.substr(0, 8) + "/" + c.password.substr(0, 8);
            seen.push_back(what + (ok->isEnabled() ? " ok " : " - ") + (d->shown() ? "open " : "closed ") +
                           probe::all<FXLabel>(d)[3]->getText().text());
            // Open is expected in every row: Enter is pressed only where OK is off, and there it
            // must not close the dialog.
            expected.push_back(what + (c.ok ? " ok " : " - ") + "open " + c.limit);
        }
        // The last row left a valid login in the fields, so Enter now accepts it and ends execute
        // with 1. A row added at the end must be valid too, or the dialog would stay open.
        probe::tap(passwordField(d), KEY_Return);
    });
    EXPECT_EQ(dialog->execute(PLACEMENT_OWNER), 1u);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(dialog->getName(), "żółw");
    EXPECT_EQ(dialog->getPassword(), "źdźbło");
    delete dialog;
}

class LoginDialogPolishReversed : public LoginDialog {
protected:
    // Replaces the settings the fixture starts with: buttonsorder=1 puts OK first and language=2
    // gives the Polish texts.
    std::string settings() const override { return "[SETTINGS]\nbuttonsorder=1\nlanguage=2\n"; }
};

TEST_F(LoginDialogPolishReversed, ButtonsStandTheOtherWayRoundInPolish) {
    modals().arm(ModalSeam::cancel());
    EXPECT_FALSE(askServerLogin(owner, false));
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "Logowanie do serwera Tessavoran");
    EXPECT_EQ(modals().shown()[0].buttons, (std::vector<std::string>{"OK", "Anuluj"}));
}

}  // namespace
