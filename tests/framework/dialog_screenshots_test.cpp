// Every shared dialog and the Find bar, built in English and in Polish: no
// label or button narrower than its text, and a screenshot of each to look at.
#include <fxkeys.h>

#include "framework/category_name_dialog.h"
#include "framework/help_window.h"
#include "framework/item_picker.h"
#include "framework/language.h"
#include "framework/link_dialog.h"
#include "framework/login_dialog.h"
#include "framework/progress_dialog.h"
#include "framework/search_panel.h"
#include "dialog_test.h"
#include "widget_probe.h"

namespace {

using gui::ModalSeam;

class DialogScreenshots : public DialogTest {
protected:
    // Shows the window, checks that every text fits its widget and that no
    // widget reaches past the window, and saves a picture of it.
    void look(FXTopWindow* window, const std::string& name) {
        window->create();
        window->show(PLACEMENT_SCREEN);
        input().focus(window);
        lookAt(name, window, {});
    }
};

TEST_F(DialogScreenshots, EveryDialogInEnglishAndPolish) {
    const char* help = "Tessavoran schedules every item for the day on which you are about to forget it.\n\n"
                       "Grade\tWhat it means\n0\tNull: no idea at all\n5\tIdeal: the answer came at once";
    pickItemStruct entries[] = {{"What is the capital of Poland?", 0, 1}, {"Zażółć gęślą jaźń", 1, 2}};
    std::vector<pickItemStruct*> items = {&entries[0], &entries[1]};
    for (int language : {1, 2}) {
        interfaceLanguage = language;
        const std::string suffix = language == 1 ? "_en" : "_pl";
        // The bar in the main window, built again in this language.
        delete owner;
        owner = new FXMainWindow(app(), "Tessavoran", nullptr, nullptr, DECOR_ALL, 0, 0, 640, 120);
        new searchPanel(owner, owner);
        look(owner, "search_bar" + suffix);

        myProgressDialog progress(owner, "Network", language == 1 ? "Synchronizing with the server..." :
                                                                     "Synchronizacja z serwerem...");
        progress.increment();
        look(&progress, "progress" + suffix);
        help_window helpWindow(owner, "Help", help);
        look(&helpWindow, "help" + suffix);
        editCategoryName newName(owner, language == 1 ? "Animals" : "Zwierzęta");
        look(&newName, "category_new" + suffix);
        editCategoryName rename(owner, FXString("Birds"));
        look(&rename, "category_rename" + suffix);
        linkDialog link(owner, "Tessavoran", "http://tessavoran.net/");
        look(&link, "web_link" + suffix);
        pickItem picker(owner, "Pick Target Item", items);
        look(&picker, "item_picker" + suffix);
        loginDialog login(owner, "", false);
        look(&login, "server_login" + suffix);
        // Refused, with the line that says the password typed is too long.
        loginDialog again(owner, "alice", true);
        probe::all<FXTextField>(&again)[1]->setText("a password far too long");
        look(&again, "server_login_again" + suffix);

        // The warning of an empty category name, from inside the dialog.
        editCategoryName empty(owner, FXString());
        modals().arm([](FXTopWindow* d) {
            ModalSeam::key(KEY_Return)(d);
            ModalSeam::cancel()(d);
        });
        const std::string shot = gui::screenshotFolder() + "category_empty_warning" + suffix + ".png";
        modals().arm(ModalSeam::screenshot(shot, ModalSeam::send(FXMessageBox::ID_CLICKED_OK)));
        EXPECT_EQ(empty.execute(PLACEMENT_SCREEN), 0u);
    }
}

}  // namespace
