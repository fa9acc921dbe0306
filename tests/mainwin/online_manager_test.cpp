// The shared online database on the real main window against the loopback
// server: the online manager's lazy tree, visibility threshold and sort
// orders, showing items, downloading, evaluating, proposing a change, a new
// sub-category, publishing from the knowledge manager with the terms
// accepted and declined, entries dropped on the knowledge manager, and the
// ready-made databases listed and downloaded.
#include "patience.h"
#include "collection/cat_list_dialog.h"
#include "collection/knowledge_manager.h"
#include "collection/online_manager.h"
#include "collection/ready_made_dbs.h"
#include "framework/language.h"
#include "framework/progress_dialog.h"
#include "gui/find_widget.h"
#include "gui/later.h"
#include "gui/popup_click.h"
#include "main_window_fixture.h"
#include "menu_clicks.h"
#include "netclient/connection.h"
#include "netclient/online.h"
#include "server/ready_made_server.h"
#include "server/sync_server.h"
#include <algorithm>
#include <fxkeys.h>

namespace {

// The main window, with the progress dialog it is asked for written down.
// The dialog itself is tested with the network commands; here it would be
// one more modal window per request for every test to answer.
class onlineSpyWindow : public spyWindow {
public:
    using spyWindow::spyWindow;
    std::vector<std::string> progressTitles;  // every progress dialog asked for, by title
    bool realProgress = false;                // open the real dialog too
    void openProgressDialog(FXWindow* owner, const char* title, const char* message) override {
        progressTitles.push_back(title);
        if (realProgress) vd_window::openProgressDialog(owner, title, message);
    }
};

class OnlineManagerTest : public MainWindowTest {
protected:
    std::unique_ptr<TestServer> server;
    ReadyMadeServer ready;

    void SetUp() override {
        startSettings = "[SETTINGS]\nsplash=0\n";
        MainWindowTest::SetUp();
        server.reset(new TestServer);
        OnlineStore& s = server->store();
        s.accounts["alice"] = "secret";
        s.categories = {{1, 0, "Languages"}, {2, 1, "German"}, {3, 0, "Science"}};
        s.items = {{101, 1, 0, 0.3f, "Apfel", "apple"},
                   {102, 1, 0, -1.0f, "Birne", "pear"},
                   {103, 1, 0, 2.9f, "Kirsche", "cherry"},
                   {104, 1, 0, 2.1f, "Dattel", "date"},
                   {105, 1, 101, 2.0f, "Apfel!", "an apple"},
                   {201, 2, 0, 1.5f, "Hund", "dog<exec>touch /tmp/never</exec>"},
                   {202, 2, 0, 1.5f, "Katze", "cat"}};
        s.my_ratings = {{103, 7}, {104, 3}};
        ready.attach(*server);
        server->start();
        set_server_address("127.0.0.1", server->port());
        set_net_credentials("alice", "secret");
        // A loopback peer meets these however busy the machine; a test of a
        // time-out sets the limits it needs.
        set_net_time_limits(patienceMs / 1000, 200, patienceMs);
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        server->stop();
    }

    onlineSpyWindow* spy() { return static_cast<onlineSpyWindow*>(window); }
    void openOnlineWindow(const std::string& folder) {
        db = folder;
        free(startDataDir);
        startDataDir = strdup(folder.c_str());
        window = new onlineSpyWindow(app(), &windowGone);
        mainWindow = window;
        window->create();
        settle();
        waitForStartChores();
    }
    std::string makeLocal() {
        return makeFolder([] {
            int vocabulary = find_or_add_cat("Vocabulary", 0);
            addItem(1700000001, "Haus", "house", vocabulary, 3);
            addItem(1700000002, "Baum <img>tree.png</img>", "tree", vocabulary, 3);
            addItem(1700000003, "Run<exec>ls</exec>", "go", vocabulary, 3);
            find_or_add_cat("Sciences", 0);
        });
    }

    online_manager* om() { return openOnlineManager; }
    FXTreeList* tree() { return om()->getTree(); }
    void openOm() {
        window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_ONLINE_MANAGER), nullptr);
        ASSERT_TRUE(om());
        quiet();
    }
    // Until no listing, answer or prefetch is pending.
    void quiet() {
        FXSelector ids[] = {online_manager::ID_FETCH_ANSWER, online_manager::ID_PREFETCH_NEXT,
                            online_manager::ID_PREFETCH_PREV, online_manager::ID_LOAD_NEXT};
        EXPECT_TRUE(runUntil([&] {
            if (window->netBusy || om()->backgroundPending()) return false;
            for (FXSelector id : ids)
                if (app()->hasChore(om(), id) || app()->hasTimeout(om(), id)) return false;
            return true;
        }));
    }

    static void walk(FXTreeItem* first, std::vector<FXTreeItem*>& out) {
        for (FXTreeItem* e = first; e; e = e->getNext()) {
            out.push_back(e);
            walk(e->getFirst(), out);
        }
    }
    // The label of an entry of either tree: the knowledge manager's
    // makes its items' labels when it draws them.
    static FXString labelIn(FXTreeList* list, FXTreeItem* e) {
        return dynamic_cast<kmTreeList*>(list) ? knowledge_manager::entryLabel(e) : e->getText();
    }
    FXTreeItem* entry(const std::string& label, FXTreeList* in = nullptr) {
        std::vector<FXTreeItem*> all;
        FXTreeList* list = in ? in : tree();
        walk(list->getFirstItem(), all);
        for (FXTreeItem* e : all)
            if (labelIn(list, e) == label.c_str()) return e;
        return nullptr;
    }
    std::vector<std::string> children(const std::string& label) {
        std::vector<std::string> out;
        FXTreeItem* parent = label.empty() ? nullptr : entry(label);
        for (FXTreeItem* e = parent ? parent->getFirst() : tree()->getFirstItem(); e; e = e->getNext())
            out.push_back(e->getText().text());
        return out;
    }
    void choose(const std::vector<std::string>& labels) {
        tree()->killSelection(true);
        for (const std::string& l : labels) {
            ASSERT_TRUE(entry(l)) << l;
            tree()->selectItem(entry(l), true);
        }
        tree()->setCurrentItem(entry(labels.front()));
    }
    void click(const std::string& label) {
        choose({label});
        om()->handle(tree(), FXSEL(SEL_CLICKED, online_manager::ID_TREE), entry(label));
        quiet();
    }
    void setVisibility(int row) {
        om()->getVisibilityList()->setCurrentItem(row);
        om()->handle(om()->getVisibilityList(), FXSEL(SEL_COMMAND, online_manager::ID_VISIBILITY), (void*)(FXival)row);
    }
    void setSort(int row) {
        om()->getSortList()->setCurrentItem(row);
        om()->handle(om()->getSortList(), FXSEL(SEL_COMMAND, online_manager::ID_SORT_ORDER), (void*)(FXival)row);
    }
    void expand(const std::string& label) {
        tree()->expandTree(entry(label), true);
        quiet();
    }
    std::string question() { return window->questionArea->getText().text(); }
    std::string answer() { return window->answerArea->getText().text(); }
    elem_queue* queued(const char* q) {
        for (elem_queue* e = queue_list; e; e = e->next)
            if (!strcmp(e->q, q)) return e;
        return nullptr;
    }
    const OnlineItem* serverItem(const std::string& q) {
        for (const OnlineItem& i : server->store().items)
            if (i.question == q) return &i;
        return nullptr;
    }
    // The root position of an entry of a tree.
    // The root position of an entry's label in a tree.
    static bool rootPointOf(FXTreeList* t, FXTreeItem* e, FXint& rx, FXint& ry) {
        for (FXint y = 0; y < t->getHeight(); y++)
            for (FXint x = 0; t->getItemAt(x, y) == e && x < t->getWidth(); x++)
                if (t->hitItem(e, x, y) == 2) {
                    t->translateCoordinatesTo(rx, ry, t->getRoot(), x + 6, y + 3);
                    return true;
                }
        return false;
    }
    // A real left click on the named entry of the server tree; (x, y) is
    // where, in the tree. False when the entry is not in sight.
    bool clickOnEntry(const char* name, FXint& x, FXint& y) {
        FXint rx, ry;
        if (!rootPointOf(tree(), entry(name), rx, ry)) return false;
        tree()->translateCoordinatesFrom(x, y, tree()->getRoot(), rx, ry);
        input().focus(om());
        input().moveTo(tree(), x, y);
        input().pressButton(1);
        input().releaseButton(1);
        return true;
    }
    // The knowledge manager opened below the online manager's left edge,
    // its root expanded; null when it did not open.
    knowledge_manager* openKnowledgeManagerBeside() {
        window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_KNOWLEDGE_MANAGER), nullptr);
        knowledge_manager* km = openKnowledgeManager;
        if (!km) return nullptr;
        km->position(0, 380, 600, 600);
        om()->move(700, 0);
        km->raise();
        km->getTree()->expandTree(entry("root", km->getTree()), true);
        settle();
        return km;
    }
    // Only this entry of a tree selected, and current.
    static void selectOnly(FXTreeList* t, FXTreeItem* e) {
        t->killSelection(true);
        t->selectItem(e, true);
        t->setCurrentItem(e);
    }
    // A drag with the left button between two root points: a first small
    // motion on the entry pressed, as a hand's, then across in steps; the
    // release once the window under the pointer has answered the last step.
    void dragBetween(FXint fromX, FXint fromY, FXint toX, FXint toY) {
        input().moveToScreen(fromX, fromY);
        input().pressButton(1);
        runUntilIdle();
        input().moveToScreen(fromX + 6, fromY);
        runUntilIdle();
        for (int step = 1; step <= 8; step++) {
            input().moveToScreen(fromX + (toX - fromX) * step / 8, fromY + (toY - fromY) * step / 8);
            runUntilIdle();
        }
        settleDrag();
        input().releaseButton(1);
    }
};

TEST_F(OnlineManagerTest, BrowsingThresholdAndSortOrders) {
    openOnlineWindow(makeSample());
    openOm();
    EXPECT_EQ(spy()->progressTitles.at(0), "Online Database") << "listing the top level waits under the progress dialog";
    EXPECT_EQ(children(""), (std::vector<std::string>{"Languages", "Science"}));
    // Listed in the background one level ahead, in the server's order; under
    // "Evaluated" the item nobody evaluated yet is hidden, a proposal sits
    // under the item it changes.
    EXPECT_EQ(children("Languages"), (std::vector<std::string>{"German", "Apfel", "Kirsche", "Dattel"}));
    EXPECT_EQ(children("Apfel"), (std::vector<std::string>{"Apfel!"}));
    expand("Languages");
    EXPECT_EQ(children("Languages"), (std::vector<std::string>{"German", "Apfel", "Dattel", "Kirsche"}));
    EXPECT_EQ(children("German"), (std::vector<std::string>{"Hund", "Katze"})) << "listed after the expansion";

    setVisibility(0);
    EXPECT_TRUE(entry("Birne")) << "\"All\" shows what nobody evaluated";
    // Raising the threshold hides Apfel (0.3) and keeps its proposal in sight ...
    setVisibility(2);
    EXPECT_FALSE(entry("Apfel"));
    EXPECT_FALSE(entry("Birne"));
    EXPECT_EQ(entry("Apfel!")->getParent(), entry("Languages"));
    // ... and lowering it again puts both back where they were.
    setVisibility(0);
    ASSERT_TRUE(entry("Apfel"));
    EXPECT_EQ(entry("Apfel!")->getParent(), entry("Apfel"));
    EXPECT_EQ(children("Languages"), (std::vector<std::string>{"German", "Apfel", "Birne", "Dattel", "Kirsche"}));

    setSort(1);  // by date of submission: server ids
    EXPECT_EQ(children("Languages"), (std::vector<std::string>{"German", "Apfel", "Birne", "Kirsche", "Dattel"}));
    setSort(2);  // by evaluation, whole steps: 2.1 and 2.9 are equal
    std::vector<std::string> byEvaluation = children("Languages");
    EXPECT_EQ(std::vector<std::string>(byEvaluation.begin(), byEvaluation.begin() + 3),
              (std::vector<std::string>{"German", "Birne", "Apfel"}));

    // An item: its question at once, its answer once fetched; exec blocks
    // of other people's texts never arrive on the screen.
    click("Hund");
    EXPECT_EQ(question(), "Hund");
    EXPECT_EQ(answer(), "dog");
    EXPECT_EQ(window->statusLine->getNormalText(), "Network Manager browsing mode.");
    EXPECT_FALSE(window->questionArea->isEditable());
    // A category: what is listed and visible below it.
    click("Languages");
    EXPECT_EQ(question(), "Online Learning Databases.\nCategory: Languages\nItems: 7\nSubcategories: 1");
    // Hiding the item on the screen clears it.
    click("Birne");
    setVisibility(1);
    EXPECT_EQ(question(), "Online Learning Databases.");
    EXPECT_EQ(answer(), "");

    settle();
    screenshot("online_manager_en", om());
    om()->move(window->getWidth() + 10, 0);
    settle();
    screenshot("online_manager_screen_en");
    om()->handle(app(), FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    EXPECT_TRUE(runUntil([&] { return openOnlineManager == nullptr; }));
    EXPECT_EQ(screenMode, SCREEN_IDLE);
    EXPECT_EQ(app()->reg().readIntEntry("Online Manager", "sortorder", -1), 2);
    EXPECT_NEAR(app()->reg().readRealEntry("Online Manager", "visibilitythreshold", 9), -0.00001, 1e-6);
    EXPECT_TRUE(itemCache.empty()) << "a new online manager lists everything again";
}

TEST_F(OnlineManagerTest, FailuresToStartAreSaidInWords) {
    openOnlineWindow(makeSample());
    set_server_address("127.0.0.1", 1);
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_ONLINE_MANAGER), nullptr);
    EXPECT_EQ(openOnlineManager, nullptr);
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "Problem With Network Connection");
    EXPECT_EQ(modals().shown()[0].texts.back(),
              "There is a problem with network connection, Online Manager cannot be started right now.");
}

TEST_F(OnlineManagerTest, StoredThresholdWithoutARowStaysInForce) {
    app()->reg().writeRealEntry("Online Manager", "visibilitythreshold", 0.7);
    openOnlineWindow(makeSample());
    openOm();
    EXPECT_EQ(om()->getVisibilityList()->getCurrentItem(), 0) << "no row stands for 0.7";
    EXPECT_FLOAT_EQ(om()->getVisibilityThreshold(), 0.7f);
    EXPECT_FALSE(entry("Apfel")) << "0.3 lies below 0.7";
    EXPECT_TRUE(entry("Kirsche"));
    om()->handle(app(), FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    EXPECT_TRUE(runUntil([&] { return openOnlineManager == nullptr; }));
    EXPECT_NEAR(app()->reg().readRealEntry("Online Manager", "visibilitythreshold", 9), 0.7, 1e-6);
}

TEST_F(OnlineManagerTest, AFailedListingIsTriedAgainOnExpansionAndClosingStopsTheBackground) {
    openOnlineWindow(makeSample());
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_ONLINE_MANAGER), nullptr);
    ASSERT_TRUE(om());
    EXPECT_TRUE(om()->backgroundPending()) << "the top-level categories wait for idle moments";
    // Their listing fails in the background: silently, and they stay unlisted.
    server->script().close_after_code = REQ_LIST_CATEGORIES;
    quiet();
    EXPECT_TRUE(children("Languages").empty());
    EXPECT_TRUE(modals().shown().empty());
    // Expanding tries again.
    server->script().close_after_code = -1;
    expand("Languages");
    EXPECT_EQ(children("Languages").front(), "German");
    // A new background list is pending for the sub-categories; closing drops it.
    tree()->collapseTree(entry("Languages"), true);
    server->script().close_after_code = -1;
    om()->handle(tree(), FXSEL(SEL_EXPANDED, online_manager::ID_TREE), entry("Languages"));
    EXPECT_TRUE(om()->backgroundPending());
    online_manager* closed = om();
    closed->handle(app(), FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    EXPECT_FALSE(closed->backgroundPending());
    EXPECT_FALSE(app()->hasChore(closed, online_manager::ID_LOAD_NEXT));
    EXPECT_TRUE(runUntil([&] { return openOnlineManager == nullptr; }));
}

TEST_F(OnlineManagerTest, DownloadEvaluateProposeAndSubcategory) {
    openOnlineWindow(makeLocal());
    openOm();
    expand("Languages");
    int sciences = find_or_add_cat("Sciences", 0);
    u16 sciencesId = cat_id_by_index(sciences);

    // A category and one of its sub-categories: the sub-category comes once,
    // the server's structure is rebuilt under the chosen category.
    auto chooseSciences = [sciencesId](FXTopWindow* d) {
        catListDialog* chooser = dynamic_cast<catListDialog*>(d);
        ASSERT_TRUE(chooser);
        chooser->selectCategory(sciencesId);
        chooser->handle(chooser, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    };
    choose({"Languages", "German"});
    modals().arm(chooseSciences);
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    int before = get_elq_count();
    om()->handle(app(), FXSEL(SEL_COMMAND, online_manager::ID_DOWNLOAD), nullptr);
    EXPECT_EQ(modals().shown().at(0).caption, "Select a target category");
    EXPECT_EQ(modals().shown().at(1).caption, "Elements Downloaded");
    EXPECT_EQ(modals().shown().at(1).texts.back(), "5 elements successfully downloaded into the queue.");
    EXPECT_EQ(get_elq_count(), before + 5) << "the hidden item and the proposal stay behind";
    EXPECT_NE(read_file(db + "queue.txt").find("Kirsche"), std::string::npos) << "on disk once said done";
    int languages = cat_index_by_id(cat_id_by_index(find_or_add_cat("Languages", sciences)));
    ASSERT_TRUE(queued("Kirsche"));
    EXPECT_EQ(queued("Kirsche")->ctgr, languages);
    ASSERT_TRUE(queued("Hund"));
    EXPECT_STREQ(queued("Hund")->a, "dog") << "no command tags reach the queue";
    EXPECT_EQ(get_cat(queued("Hund")->ctgr)->parent, languages);
    EXPECT_FALSE(queued("Birne"));
    EXPECT_FALSE(queued("Apfel!"));

    // Again into the same category: everything is a duplicate.
    modals().arm(chooseSciences);
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    om()->handle(app(), FXSEL(SEL_COMMAND, online_manager::ID_DOWNLOAD), nullptr);
    EXPECT_EQ(modals().shown().at(3).caption, "Elements Already Exist");
    EXPECT_EQ(get_elq_count(), before + 5);

    // The context menu: two entries give only "Download...".
    {
        choose({"Apfel", "Dattel"});
        FXMenuPane rate(om()), menu(om());
        om()->fillPopup(&menu, &rate);
        EXPECT_EQ(menu.numChildren(), 1);
    }
    // The author of an item cannot evaluate it.
    {
        choose({"Kirsche"});
        FXMenuPane rate(om()), menu(om());
        om()->fillPopup(&menu, &rate);
        FXMenuCascade* cascade = gui::findWidget<FXMenuCascade>(&menu);
        ASSERT_TRUE(cascade);
        EXPECT_EQ(cascade->getText(), "Evaluate This Item [n/a for authors]");
        EXPECT_FALSE(cascade->isEnabled());
    }
    // Evaluating: the user's own mark is chosen, a new one gives the new average.
    {
        choose({"Dattel"});
        FXMenuPane rate(om()), menu(om());
        om()->fillPopup(&menu, &rate);
        EXPECT_EQ(om()->getMyRating(), 3);
        FXMenuRadio* five = nullptr;
        for (FXWindow* w = rate.getFirst(); w; w = w->getNext())
            if (static_cast<FXMenuRadio*>(w)->getText() == "5") five = static_cast<FXMenuRadio*>(w);
        ASSERT_TRUE(five);
        five->getTarget()->handle(five, FXSEL(SEL_COMMAND, five->getSelector()), (void*)(FXival)1);
        EXPECT_FLOAT_EQ(serverItem("Dattel")->average, (2.1f + 5) / 2);
        EXPECT_FLOAT_EQ(itemRatings[104], (2.1f + 5) / 2);
    }

    // Proposing a change: edited in the main window, OK held back while unchanged.
    click("Kirsche");
    om()->handle(app(), FXSEL(SEL_COMMAND, online_manager::ID_PROPOSE_CHANGES), nullptr);
    EXPECT_EQ(screenMode, SCREEN_PUBLISH);
    EXPECT_FALSE(om()->shown());
    EXPECT_TRUE(window->answerArea->isEditable());
    EXPECT_EQ(window->statusLine->getNormalText(), "Change the item, then click OK to publish it.");
    EXPECT_TRUE(window->formatButtons[1]->shown()) << "bold";
    EXPECT_TRUE(runUntil([&] { return !window->okButton->isEnabled(); }));
    window->answerArea->setText("cherries");
    EXPECT_TRUE(runUntil([&] { return window->okButton->isEnabled(); }));
    // The connection breaks: said, and the proposal waits for another OK.
    server->script().close_after_code = REQ_PROPOSE_CHANGE;
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_OK), nullptr);
    EXPECT_EQ(modals().shown().back().texts.back(), "I/O error, cannot finish the operation.");
    EXPECT_EQ(screenMode, SCREEN_PUBLISH);
    server->script().close_after_code = -1;
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_OK), nullptr);
    const OnlineItem* proposal = serverItem("Kirsche");
    for (const OnlineItem& i : server->store().items)
        if (i.parent_item == 103) proposal = &i;
    ASSERT_EQ(proposal->parent_item, 103u);
    EXPECT_EQ(proposal->answer, "cherries");
    EXPECT_EQ(screenMode, SCREEN_IDLE);
    EXPECT_TRUE(om()->shown());
    EXPECT_EQ(question(), "Item successfully published.");
    EXPECT_EQ(answer(), "");
    EXPECT_FALSE(window->answerArea->isEditable());
    EXPECT_EQ(window->statusLine->getNormalText(), "Network Manager browsing mode.");
    EXPECT_FALSE(window->formatButtons[1]->shown());
    EXPECT_EQ(children("Kirsche").size(), 0u) << "not yet evaluated: hidden under \"Evaluated\"";
    setVisibility(0);
    EXPECT_EQ(children("Kirsche"), (std::vector<std::string>{"Kirsche"}));

    // A new server sub-category.
    choose({"Science"});
    modals().arm([](FXTopWindow* d) {
        FXTextField* name = gui::findWidget<FXTextField>(d);
        ASSERT_TRUE(name);
        name->setText("Physics");
        d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    om()->handle(app(), FXSEL(SEL_COMMAND, online_manager::ID_NEW_SUBCATEGORY), nullptr);
    EXPECT_EQ(children("Science"), (std::vector<std::string>{"Physics"}));
    EXPECT_EQ(server->store().categories.back().name, "Physics");
    EXPECT_EQ(server->store().categories.back().parent, 3u);
    EXPECT_GE(spy()->progressTitles.size(), 8u) << "every request waited under the progress dialog";
}

TEST_F(OnlineManagerTest, ItemsWhoseAnswersDoNotArriveAreLeftOutAndTold) {
    openOnlineWindow(makeLocal());
    openOm();
    expand("Languages");
    u16 sciencesId = cat_id_by_index(find_or_add_cat("Sciences", 0));
    server->script().close_after_code = REQ_GET_ANSWER;
    choose({"Kirsche", "Dattel"});
    modals().arm([sciencesId](FXTopWindow* d) {
        catListDialog* chooser = dynamic_cast<catListDialog*>(d);
        ASSERT_TRUE(chooser);
        chooser->selectCategory(sciencesId);
        chooser->handle(chooser, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    int before = get_elq_count();
    om()->handle(app(), FXSEL(SEL_COMMAND, online_manager::ID_DOWNLOAD), nullptr);
    ASSERT_EQ(modals().shown().size(), 2u);
    EXPECT_EQ(modals().shown()[1].caption, "No Elements Downloaded");
    EXPECT_EQ(modals().shown()[1].texts.back(),
              "No elements were successfully downloaded.\n\n2 elements could not be downloaded: their answers did "
              "not arrive.");
    EXPECT_EQ(get_elq_count(), before) << "no item without its answer";
}

TEST_F(OnlineManagerTest, PublishingUnderTheTermsAndDroppingOnTheKnowledgeManager) {
    openOnlineWindow(makeLocal());
    openOm();
    setVisibility(0);
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_KNOWLEDGE_MANAGER), nullptr);
    knowledge_manager* km = openKnowledgeManager;
    ASSERT_TRUE(km);
    om()->move(700, 0);
    km->move(0, 0);
    settle();
    FXTreeList* kmTree = km->getTree();
    FXTreeItem* vocabulary = entry("Vocabulary", kmTree);
    ASSERT_TRUE(vocabulary);
    selectOnly(kmTree, vocabulary);
    FXint rx = 0, ry = 0;
    ASSERT_TRUE(rootPointOf(tree(), entry("Science"), rx, ry));
    size_t serverItems = server->store().items.size();

    // Declined: nothing goes out.
    modals().arm(gui::ModalSeam::screenshot(gui::screenshotFolder() + "publishing_terms_en.png", gui::ModalSeam::cancel()));
    EXPECT_TRUE(km->releaseOverOnlineManager(rx, ry));
    EXPECT_EQ(modals().shown().back().caption, "Publishing Items");
    EXPECT_EQ(modals().shown().back().buttons, (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_EQ(server->store().items.size(), serverItems);

    // Accepted: the category is made under the server category, images and
    // command tags are left out.
    modals().arm(gui::ModalSeam::send(FXDialogBox::ID_ACCEPT));
    modals().arm(gui::ModalSeam::cancel());  // Discard images/sounds
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    EXPECT_TRUE(km->releaseOverOnlineManager(rx, ry));
    ASSERT_EQ(modals().shown().size(), 4u);
    EXPECT_EQ(modals().shown()[2].caption, "Sounds or Images");
    EXPECT_EQ(modals().shown()[3].caption, "Exec Tags");
    ASSERT_EQ(server->store().items.size(), serverItems + 3);
    const OnlineCategory& made = server->store().categories.back();
    EXPECT_EQ(made.name, "Vocabulary");
    EXPECT_EQ(made.parent, 3u);
    EXPECT_EQ(serverItem("Baum ")->category, made.id);
    EXPECT_TRUE(serverItem("Haus"));
    EXPECT_TRUE(serverItem("Run")) << "published without its exec block";
    EXPECT_EQ(children("Science"), (std::vector<std::string>{"Vocabulary"}));
    EXPECT_EQ(children("Vocabulary").size(), 3u);

    // Online entries dropped on a knowledge manager's category: downloaded
    // there, the duplicate told.
    expand("Languages");
    FXTreeItem* sciences = entry("Sciences", kmTree);
    ASSERT_TRUE(sciences);
    new_elq("Kirsche", "cherry", cat_index_by_id((u16)entryCategoryId(sciences)));
    int before = get_elq_count();
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    km->dropOnlineEntries(sciences, om()->entriesOfDrag({-2, 103}));
    EXPECT_EQ(modals().shown().back().caption, "Element Already Exists");
    EXPECT_EQ(modals().shown().back().texts.back(),
              "The element already existed in the queue\n(i.e., there is an element in the queue that has the same "
              "question and answer). Duplicate was discarded. 2 elements were successfuly added to the queue.");
    EXPECT_EQ(get_elq_count(), before + 2);
    ASSERT_TRUE(queued("Hund"));
    EXPECT_STREQ(get_cat(queued("Hund")->ctgr)->name, "German");
}

TEST_F(OnlineManagerTest, PublishingThatTheServerDoesNotTakeIsToldAndAddsNothing) {
    openOnlineWindow(makeLocal());
    openOm();
    setVisibility(0);
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_KNOWLEDGE_MANAGER), nullptr);
    knowledge_manager* km = openKnowledgeManager;
    ASSERT_TRUE(km);
    om()->move(700, 0);
    settle();
    FXTreeList* kmTree = km->getTree();
    kmTree->expandTree(entry("root", kmTree), true);
    kmTree->expandTree(entry("Vocabulary", kmTree), true);
    selectOnly(kmTree, entry("Haus", kmTree));
    FXint rx = 0, ry = 0;
    ASSERT_TRUE(rootPointOf(tree(), entry("Science"), rx, ry));
    size_t serverItems = server->store().items.size();
    server->script().close_after_code = REQ_PUBLISH_ITEM;
    modals().arm(gui::ModalSeam::send(FXDialogBox::ID_ACCEPT));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    EXPECT_TRUE(km->releaseOverOnlineManager(rx, ry));
    ASSERT_EQ(modals().shown().size(), 2u);
    EXPECT_EQ(modals().shown()[1].caption, "Network I/O Error");
    EXPECT_EQ(modals().shown()[1].texts.back(),
              "I/O error, cannot finish the operation.\n0 items were published before the error.");
    EXPECT_EQ(server->store().items.size(), serverItems);
    EXPECT_TRUE(children("Science").empty()) << "no entry for what the server did not take";
}

// A local category of three items, one of them in a sub-category, dragged
// with the mouse onto a server category: each local category becomes one
// server category, holding its items, and the tree shows them all at once.
TEST_F(OnlineManagerTest, RealDragPublishesEachCategoryOfThePathOnce) {
    openOnlineWindow(makeFolder([] {
        int vocabulary = find_or_add_cat("Vocabulary", 0);
        int verbs = find_or_add_cat("Verbs", vocabulary);
        addItem(1700000001, "Haus", "house", vocabulary, 3);
        addItem(1700000002, "Baum", "tree", vocabulary, 3);
        addItem(1700000003, "gehen", "to go", verbs, 3);
    }));
    // As a server may, this one makes a new category for every request.
    server->script().category_always_new = true;
    openOm();
    setVisibility(0);
    knowledge_manager* km = openKnowledgeManagerBeside();
    ASSERT_TRUE(km);
    FXTreeList* kmTree = km->getTree();
    FXint fromX, fromY, toX, toY;
    ASSERT_TRUE(rootPointOf(kmTree, entry("Vocabulary", kmTree), fromX, fromY));
    ASSERT_TRUE(rootPointOf(tree(), entry("Science"), toX, toY));
    size_t categoriesBefore = server->store().categories.size(), itemsBefore = server->store().items.size();
    modals().arm(gui::ModalSeam::send(FXDialogBox::ID_ACCEPT));  // the publishing terms
    // A click selects the category; the drag starts on it once the click is
    // past the double-click time.
    input().focus(km);
    input().moveToScreen(fromX, fromY);
    input().pressButton(1);
    input().releaseButton(1);
    ASSERT_TRUE(runUntil([&] { return entry("Vocabulary", kmTree)->isSelected(); }));
    runFor(app()->getClickSpeed() + 100);
    dragBetween(fromX, fromY, toX, toY);
    ASSERT_TRUE(runUntil([&] { return server->store().items.size() >= itemsBefore + 3 && !window->netBusy; }));
    runUntilIdle();
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "Publishing Items");

    std::vector<OnlineCategory> made(server->store().categories.begin() + categoriesBefore,
                                     server->store().categories.end());
    ASSERT_EQ(made.size(), 2u) << "one server category for each local one";
    const OnlineCategory& vocabulary = made[0].name == "Vocabulary" ? made[0] : made[1];
    const OnlineCategory& verbs = made[0].name == "Verbs" ? made[0] : made[1];
    EXPECT_EQ(vocabulary.name, "Vocabulary");
    EXPECT_EQ(vocabulary.parent, 3u);
    EXPECT_EQ(verbs.name, "Verbs");
    EXPECT_EQ(verbs.parent, vocabulary.id);
    EXPECT_EQ(server->store().items.size(), itemsBefore + 3);
    for (const char* q : {"Haus", "Baum"}) {
        ASSERT_TRUE(serverItem(q)) << q;
        EXPECT_EQ(serverItem(q)->category, vocabulary.id) << q;
    }
    ASSERT_TRUE(serverItem("gehen"));
    EXPECT_EQ(serverItem("gehen")->category, verbs.id);

    EXPECT_EQ(children("Science"), (std::vector<std::string>{"Vocabulary"}));
    std::vector<std::string> shown = children("Vocabulary");
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"Baum", "Haus", "Verbs"}));
    EXPECT_EQ(children("Verbs"), (std::vector<std::string>{"gehen"}));
}

// The server closes a connection that lies idle; the next new category and
// the next publishing open a new one instead of failing on the closed one.
TEST_F(OnlineManagerTest, RequestsAfterTheServerClosedAnIdleConnectionGoThrough) {
    openOnlineWindow(makeLocal());
    openOm();
    setVisibility(0);
    ASSERT_GT(server->connections(), 0);
    server->close_idle_connection();
    ASSERT_TRUE(server->wait_connections_closed(server->connections(), patienceMs)) << "the server closed it";
    runUntilIdle();

    // A real click on the server category, a right click for its menu, and
    // a click on the menu's command.
    FXint x, y;
    ASSERT_TRUE(clickOnEntry("Science", x, y));
    ASSERT_TRUE(runUntil([&] { return tree()->getCurrentItem() == entry("Science"); }));
    quiet();
    server->close_idle_connection();
    ASSERT_TRUE(server->wait_connections_closed(server->connections(), patienceMs));
    gui::PopupClick menu(app(), input(), [](FXMenuCommand* c) { return c->getText() == "Create New Subcategory..."; });
    modals().arm([](FXTopWindow* d) {
        FXTextField* name = gui::findWidget<FXTextField>(d);
        ASSERT_TRUE(name);
        name->setText("Physics");
        d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    input().moveTo(tree(), x, y);
    ASSERT_TRUE(menu.rightClickThrough(modals()));
    ASSERT_TRUE(runUntil([&] { return !window->netBusy; }));
    EXPECT_TRUE(runUntil([&] { return children("Science") == std::vector<std::string>{"Physics"}; }));
    EXPECT_EQ(server->store().categories.back().name, "Physics");
    EXPECT_EQ(server->store().categories.back().parent, 3u);

    // Publishing after the next idle close.
    expand("Science");
    settle();
    server->close_idle_connection();
    ASSERT_TRUE(server->wait_connections_closed(server->connections(), patienceMs));
    knowledge_manager* km = openKnowledgeManagerBeside();
    ASSERT_TRUE(km);
    FXTreeList* kmTree = km->getTree();
    kmTree->expandTree(entry("Vocabulary", kmTree), true);
    selectOnly(kmTree, entry("Haus", kmTree));
    settle();
    FXint rx, ry;
    ASSERT_TRUE(rootPointOf(tree(), entry("Physics"), rx, ry));
    size_t before = modals().shown().size();
    modals().arm(gui::ModalSeam::send(FXDialogBox::ID_ACCEPT));
    EXPECT_TRUE(km->releaseOverOnlineManager(rx, ry));
    ASSERT_EQ(modals().shown().size(), before + 1) << "no error told";
    ASSERT_TRUE(serverItem("Haus"));
    EXPECT_EQ(serverItem("Haus")->category, server->store().categories.back().id);
    EXPECT_EQ(children("Physics"), (std::vector<std::string>{"Haus"}));
}

// A box that comes up in the middle of publishing (the media question, the
// exec-tag warning) stays open until the server has closed the connection
// as idle; every item of the dragged category is published all the same,
// the rest on a new connection, and no error is told.
TEST_F(OnlineManagerTest, PublishingGoesOnAfterTheServerClosedTheConnectionDuringABox) {
    openOnlineWindow(makeFolder([] {
        int pictures = find_or_add_cat("Pictures", 0);
        int commands = find_or_add_cat("Commands", 0);
        const char* questions[] = {"p1", "p2", "p3", "p4 <img>p.png</img>", "p5"};
        const char* commandQuestions[] = {"c1", "c2", "c3", "c4<exec>ls</exec>", "c5"};
        for (int i = 0; i < 5; i++) {
            addItem(1700000001 + i, questions[i], "picture", pictures, 3);
            addItem(1700000011 + i, commandQuestions[i], "command", commands, 3);
        }
    }));
    openOm();
    setVisibility(0);
    knowledge_manager* km = openKnowledgeManagerBeside();
    ASSERT_TRUE(km);
    FXTreeList* kmTree = km->getTree();
    // The box stays up until the server has closed the connection as idle.
    auto afterIdleClose = [this](gui::ModalSeam::Answer answer) {
        return gui::ModalSeam::when([this](FXTopWindow*) { server->close_idle_connection(); },
                                    [this](FXTopWindow*) { return server->wait_connections_closed(server->connections(), 0); },
                                    answer);
    };
    struct Case {
        const char* category;
        gui::ModalSeam::Answer box;
        const char* caption;
        const char* fourth;  // the fourth item as published
    } cases[] = {
        {"Pictures", afterIdleClose(gui::ModalSeam::cancel()), "Sounds or Images", "p4 "},
        {"Commands", afterIdleClose(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK)), "Exec Tags", "c4"},
    };
    for (const Case& c : cases) {
        FXint fromX, fromY, toX, toY;
        ASSERT_TRUE(rootPointOf(kmTree, entry(c.category, kmTree), fromX, fromY));
        ASSERT_TRUE(rootPointOf(tree(), entry("Science"), toX, toY));
        size_t shown = modals().shown().size(), itemsBefore = server->store().items.size();
        modals().arm(gui::ModalSeam::send(FXDialogBox::ID_ACCEPT));  // the publishing terms
        modals().arm(c.box);
        input().focus(km);
        input().moveToScreen(fromX, fromY);
        input().pressButton(1);
        input().releaseButton(1);
        ASSERT_TRUE(runUntil([&] { return entry(c.category, kmTree)->isSelected(); }));
        runFor(app()->getClickSpeed() + 100);
        dragBetween(fromX, fromY, toX, toY);
        ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow() && !window->netBusy; }))
            << c.category;
        ASSERT_EQ(modals().shown().size(), shown + 2) << c.category << ": no error told";
        EXPECT_EQ(modals().shown()[shown + 1].caption, c.caption);
        ASSERT_EQ(server->store().items.size(), itemsBefore + 5) << c.category;
        const OnlineCategory& made = server->store().categories.back();
        EXPECT_EQ(made.name, c.category);
        ASSERT_TRUE(serverItem(c.fourth)) << c.fourth;
        EXPECT_EQ(serverItem(c.fourth)->category, made.id);
        EXPECT_EQ(children(c.category).size(), 5u) << c.category;
    }
}

TEST_F(OnlineManagerTest, RealClicksBrowseTheTree) {
    interfaceLanguage = 2;
    openOnlineWindow(makeSample());
    openOm();
    expand("Languages");
    settle();
    FXint x, y;
    ASSERT_TRUE(clickOnEntry("Languages", x, y));
    EXPECT_TRUE(runUntil([&] { return question().rfind("Bazy nauki online.\nKategoria: Languages", 0) == 0; }))
        << question();
    settle();
    screenshot("online_manager_pl", om());
    om()->move(window->getWidth() + 10, 0);
    settle();
    screenshot("online_manager_screen_pl");
    interfaceLanguage = 1;
}

// The server tree's menu opened by a real right click on an item, in each
// language: it holds the keyboard while it is up, so Escape closes it (and
// not the window under it), which answers its keys again; opened again, its
// entries are chosen by keys: Down and Return choose "Download...", whose
// category chooser comes.
class OnlineManagerMenuKeys : public OnlineManagerTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        OnlineManagerTest::SetUp();
        interfaceLanguage = GetParam();
    }
    void TearDown() override {
        interfaceLanguage = languageBefore;
        OnlineManagerTest::TearDown();
    }
    const char* text(const char* english, const char* polish) const { return GetParam() == 2 ? polish : english; }
    const int languageBefore = interfaceLanguage;
};

TEST_P(OnlineManagerMenuKeys, EscapeClosesTheMenuAndKeysChooseItsEntries) {
    openOnlineWindow(makeLocal());
    openOm();
    expand("Languages");
    settle();
    FXint x, y;
    ASSERT_TRUE(clickOnEntry("Kirsche", x, y));
    ASSERT_TRUE(runUntil([&] { return tree()->getCurrentItem() == entry("Kirsche"); }));
    quiet();
    runFor(app()->getClickSpeed() + 50);  // the right click is no double click

    gui::InputGrabs whileUp;
    std::vector<std::string> entries;
    bool pictured = false;
    const bool closed = gui::rightClickForKeys(app(), input(), [&](FXMenuPane* menu, const gui::InputGrabs& grabs) {
        whileUp = grabs;
        for (FXWindow* w = menu->getFirst(); w; w = w->getNext())
            if (FXMenuCaption* entry = dynamic_cast<FXMenuCaption*>(w)) entries.push_back(entry->getText().text());
        pictured = gui::saveMenuScreenshot(app(), std::string("online_menu_") + text("en", "pl"), om(), menu);
        input().tapKey(KEY_Escape);
    });
    ASSERT_TRUE(closed) << "Escape did not close the menu";
    EXPECT_TRUE(pictured);
    EXPECT_EQ(entries, (std::vector<std::string>{text("Download...", "Pobierz..."),
                                                 text("Evaluate This Item [n/a for authors]",
                                                      "Oceń ten element [niedostępne dla autorów]"),
                                                 text("Propose Changes in The Item", "Zaproponuj zmiany")}));
    EXPECT_TRUE(whileUp.keyboard) << "the menu did not hold the keyboard";
    const gui::InputGrabs after = gui::inputGrabs(app());
    EXPECT_FALSE(after.keyboard || after.pointer) << "a grab outlived the menu";
    EXPECT_TRUE(om()->shown()) << "Escape reached the window under the menu";
    // The window answers its keys again: Up makes the entry above current.
    FXTreeItem* above = entry("Kirsche")->getPrev();
    ASSERT_NE(above, nullptr);
    ASSERT_FALSE(above->isExpanded());
    input().tapKey(KEY_Up);
    ASSERT_TRUE(runUntil([&] { return tree()->getCurrentItem() == above; }));
    quiet();
    input().tapKey(KEY_Down);
    ASSERT_TRUE(runUntil([&] { return tree()->getCurrentItem() == entry("Kirsche"); }));
    quiet();

    const size_t shown = modals().shown().size();
    modals().arm(gui::ModalSeam::cancel());
    input().moveTo(tree(), x, y);
    const bool chosen = gui::rightClickForKeys(app(), input(), [&](FXMenuPane*, const gui::InputGrabs&) {
        input().tapKey(KEY_Down);
        input().tapKey(KEY_Return);
    });
    ASSERT_TRUE(chosen) << "the keys did not choose an entry";
    ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
    ASSERT_EQ(modals().shown().size(), shown + 1);
    EXPECT_EQ(modals().shown().back().caption, text("Select a target category", "Wybierz docelową kategorię"));
    EXPECT_TRUE(om()->shown());
}

INSTANTIATE_TEST_SUITE_P(Languages, OnlineManagerMenuKeys, ::testing::Values(1, 2));

// "Zaproponuj zmiany" as a user reaches it, in Polish: a click on the item,
// a right click for its menu, a click on the command. The main window edits
// the item on its publishing screen, with its prompt and the formatting
// buttons but the media ones; Stop, clicked, gives the proposal up and the
// manager shows the item again, read-only.
TEST_F(OnlineManagerTest, AProposalBegunFromTheMenuIsGivenUpWithStop) {
    interfaceLanguage = 2;
    openOnlineWindow(makeLocal());
    openOm();
    expand("Languages");
    settle();
    FXint x, y;
    ASSERT_TRUE(clickOnEntry("Kirsche", x, y));
    ASSERT_TRUE(runUntil([&] { return tree()->getCurrentItem() == entry("Kirsche"); }));
    quiet();
    EXPECT_EQ(question(), "Kirsche");
    gui::PopupClick menu(app(), input(), [](FXMenuCommand* c) { return c->getText() == "Zaproponuj zmiany"; });
    input().moveTo(tree(), x, y);
    ASSERT_TRUE(menu.rightClickThrough(modals()));
    ASSERT_TRUE(runUntil([&] { return screenMode == SCREEN_PUBLISH; }));
    EXPECT_FALSE(om()->shown());
    EXPECT_TRUE(window->questionArea->isEditable());
    EXPECT_TRUE(window->answerArea->isEditable());
    EXPECT_EQ(window->statusLine->getNormalText(), "Popraw element, następnie przyciśnij OK aby go opublikować.");
    EXPECT_TRUE(window->formatButtons[1]->shown()) << "bold";
    EXPECT_FALSE(window->formatButtons[5]->shown()) << "no images in the shared database";
    settle();
    screenshot("proposal_pl", window);

    MainWindowTest::click(window->stopButton);
    ASSERT_TRUE(runUntil([&] { return screenMode == SCREEN_IDLE && om()->shown(); }));
    quiet();
    EXPECT_EQ(question(), "Kirsche");
    EXPECT_EQ(answer(), "cherry");
    EXPECT_FALSE(window->questionArea->isEditable());
    EXPECT_EQ(window->statusLine->getNormalText(), "Przeglądanie baz online.");
    EXPECT_FALSE(window->formatButtons[1]->shown());
    EXPECT_EQ(server->store().items.size(), 7u) << "nothing was proposed";
    interfaceLanguage = 1;
}

// The toolkit's update of every widget, every few milliseconds while it
// exists: the toolkit updates one widget at each pass of the events, so
// that work long enough meets the update of each at some of its steps.
class everyUpdate : public FXObject {
public:
    explicit everyUpdate(FXApp* app) : app(app) { app->addTimeout(this, 0, kEveryMs); }
    ~everyUpdate() { app->removeTimeout(this, 0); }
    long handle(FXObject*, FXSelector, void*) override {
        app->forceRefresh();
        app->addTimeout(this, 0, kEveryMs);
        return 1;
    }

private:
    static const int kEveryMs = 5;
    FXApp* app;
};

// Work in steps while an item is edited for a proposal: every item of a
// large folder exported from the menu. Between the export's steps the
// window's updates run, and OK's reads the edited texts' markup, which
// counts as a change to save but changes no item: the export goes on to its
// end and tells its count. (Had the reading moved the items' change count,
// every step would start the export again, and it would never end: Cancel
// then comes after a minute.) The program's Import ends the proposal first,
// as it closes the online manager, so no import runs beside it.
TEST_F(OnlineManagerTest, AnExportWhileAProposalIsEditedEndsWithItsCount) {
    const int items = 20000;
    // Offered lately: no offer of backups to so many items comes meanwhile.
    app()->reg().writeIntEntry("SETTINGS", "backup_dialog_displayed", (FXint)time(nullptr));
    // Long answers: each attempt at the export takes many steps.
    const std::string notes(400, 'n');
    openOnlineWindow(makeFolder([&] {
        for (int i = 0; i < items; i++)
            addItem(1700000000 + i, ("Frage " + std::to_string(i)).c_str(), (notes + std::to_string(i)).c_str(), 0, 3);
    }));
    openOm();
    expand("Languages");
    choose({"Kirsche"});
    quiet();
    om()->handle(app(), FXSEL(SEL_COMMAND, online_manager::ID_PROPOSE_CHANGES), nullptr);
    ASSERT_EQ(screenMode, SCREEN_PUBLISH);
    window->answerArea->setText("cherries");
    ASSERT_TRUE(runUntil([&] { return window->okButton->isEnabled(); }));

    modals().arm(gui::ModalSeam::clickButton(input(), "Select All"));
    modals().arm(gui::ModalSeam::clickButton(input(), "OK"));
    int modeWhileExported = -1;
    modals().armProgress(gui::ModalSeam::letGo([&] { modeWhileExported = screenMode; }));
    // The rescue of an export that never ends: its Cancel clicked.
    gui::Later rescue(app(), patienceMs, [this] {
        if (FXWindow* progress = app()->getModalWindow())
            if (FXButton* cancel = gui::findButton(progress, "Cancel")) input().click(cancel);
    });
    everyUpdate updates(app());
    steppedWorkHeld = true;
    ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_EXPORT_FILE));
    ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
    steppedWorkHeld = false;
    EXPECT_EQ(modeWhileExported, SCREEN_PUBLISH);
    EXPECT_EQ(window->statusLine->getNormalText(), FXStringFormat("Questions and answers (%d) have been exported.", items));
    EXPECT_EQ(screenMode, SCREEN_PUBLISH) << "the proposal is still being edited";
    EXPECT_EQ(window->answerArea->getText(), "cherries");
}

TEST_F(OnlineManagerTest, RealDragOntoTheKnowledgeManagerDownloadsTheItem) {
    openOnlineWindow(makeLocal());
    openOm();
    expand("Languages");
    knowledge_manager* km = openKnowledgeManagerBeside();
    ASSERT_TRUE(km);
    FXTreeList* kmTree = km->getTree();
    FXint fromX, fromY, toX, toY;
    ASSERT_TRUE(rootPointOf(tree(), entry("Kirsche"), fromX, fromY));
    ASSERT_TRUE(rootPointOf(kmTree, entry("Sciences", kmTree), toX, toY));
    int before = get_elq_count();
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    // As in any tree, a drag starts on an entry selected already; it crosses
    // over to the knowledge manager's tree.
    choose({"Kirsche"});
    input().focus(om());
    settle();
    dragBetween(fromX, fromY, toX, toY);
    EXPECT_TRUE(runUntil([&] { return !modals().shown().empty(); }));
    ASSERT_FALSE(modals().shown().empty());
    EXPECT_EQ(modals().shown()[0].caption, "Element Downloaded");
    EXPECT_EQ(get_elq_count(), before + 1);
    ASSERT_TRUE(queued("Kirsche"));
    EXPECT_STREQ(queued("Kirsche")->a, "cherry");
    EXPECT_STREQ(get_cat(queued("Kirsche")->ctgr)->name, "Sciences");
    EXPECT_TRUE(entry("Kirsche", kmTree)) << "the knowledge manager shows the new queued item";
}

TEST_F(OnlineManagerTest, ReadyMadeDatabasesListedAndDownloadedWithoutDuplicates) {
    {
        std::lock_guard<std::mutex> l(ready.lock());
        ReadyMadeDatabase german;
        german.name = "German Basics";
        german.description = "Words";
        german.author = "Anna";
        german.licence = "Free to use.";
        german.language = 1;
        german.pairs = {{server_crc("Haus"), server_crc("house")}, {server_crc("Neu"), server_crc("new")}};
        german.size_kib = 2048;
        german.files = 1;
        german.content = {{"queue-append.txt", "<q><b>Haus</b></q>\n<a>house</a>\n<q>Neu</q>\n<a>new</a>\n"}};
        ReadyMadeDatabase polish = german;
        polish.name = "Polski";
        polish.language = 2;
        ReadyMadeDatabase again = german;
        again.name = "Again";
        again.pairs = {{server_crc("Haus"), server_crc("house")}};
        again.content = {{"queue-append.txt", "<q>Haus</q>\n<a>house</a>\n"}};
        ready.databases() = {german, polish, again};
    }
    openOnlineWindow(makeLocal());
    readyMadeDbs dialog(window);
    ASSERT_EQ(dialog.getStatus(), 0);
    dialog.create();
    dialog.show(PLACEMENT_OWNER);
    FXFoldingList* list = dialog.getList();
    // English interface: neutral, English and other; sorted by name.
    std::vector<std::string> rows;
    for (FXFoldingItem* r = list->getFirstItem(); r; r = r->getNext()) rows.push_back(r->getText().text());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "Again\tWords\t1\t+\t2.0\t1\tAnna");
    EXPECT_EQ(rows[1], "German Basics\tWords\t2\t50% (1)\t2.0\t1\tAnna");
    dialog.handle(app(), FXSEL(SEL_COMMAND, readyMadeDbs::ID_LANG_POLISH), nullptr);
    EXPECT_EQ(list->getNumItems(), 3);
    settle();
    screenshot("ready_made_en", &dialog);

    FXFoldingItem* germanRow = nullptr;
    for (FXFoldingItem* r = list->getFirstItem(); r; r = r->getNext())
        if (r->getText().before('\t') == "German Basics") germanRow = r;
    ASSERT_TRUE(germanRow);
    list->setCurrentItem(germanRow);
    list->selectItem(germanRow);
    int before = get_elq_count();
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    dialog.handle(app(), FXSEL(SEL_COMMAND, readyMadeDbs::ID_DOWNLOAD), nullptr);
    EXPECT_EQ(modals().shown().back().caption, "Successfully Downloaded");
    EXPECT_NE(modals().shown().back().texts.back().find(
                  "1 items were not added to your database, because your database already had them."),
              std::string::npos);
    EXPECT_EQ(get_elq_count(), before + 1) << "the item the database had (without markup) is discarded";
    EXPECT_TRUE(queued("Neu"));
    EXPECT_FALSE(queued("<b>Haus</b>"));
    EXPECT_NE(read_file(db + "queue.txt").find("<q>Neu</q>"), std::string::npos) << "on disk once said done";
    EXPECT_EQ(spy()->progressTitles.back(), "Downloading German Basics");

    FXFoldingItem* againRow = nullptr;
    for (FXFoldingItem* r = list->getFirstItem(); r; r = r->getNext())
        if (r->getText().before('\t') == "Again") againRow = r;
    list->killSelection();
    list->setCurrentItem(againRow);
    list->selectItem(againRow);
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    dialog.handle(app(), FXSEL(SEL_COMMAND, readyMadeDbs::ID_DOWNLOAD), nullptr);
    EXPECT_EQ(modals().shown().back().caption, "Already installed");
    EXPECT_EQ(get_elq_count(), before + 1);
}

TEST_F(OnlineManagerTest, ReadyMadeDatabasesFromTheMenuInPolish) {
    interfaceLanguage = 2;
    {
        std::lock_guard<std::mutex> l(ready.lock());
        ReadyMadeDatabase polish;
        polish.name = "Słówka";
        polish.description = "Podstawowe słownictwo";
        polish.author = "Anna";
        polish.language = 2;
        polish.pairs = {{1, 2}};
        ready.databases() = {polish};
    }
    openOnlineWindow(makeLocal());
    modals().arm(gui::ModalSeam::screenshot(gui::screenshotFolder() + "ready_made_pl.png", gui::ModalSeam::cancel()));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_READY_MADE_DATABASES), nullptr);
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "Gotowe bazy nauki");
    EXPECT_EQ(ready.languages(), (std::vector<int>{2}));
    interfaceLanguage = 1;
}

}  // namespace
