// Images and sounds in the real main window: an image attached from a file
// is copied into the database folder (and reused), one from the loopback
// HTTP server is downloaded under its decoded name kept inside the image
// folder; an https address is never fetched in the clear; images are shown,
// viewed full size and removed with the stale file offered for deletion; a
// sound reaches a stand-in player on PATH as one argument.
#include "collection/knowledge_manager.h"
#include "collection/released_memory.h"
#include "editor/cat_img_viewer.h"
#include "editor/image_viewer.h"
#include "editor/img_delete_dialog.h"
#include "editor/media_picker.h"
#include "framework/button_push.h"
#include "framework/file_icons.h"
#include "framework/image_previews.h"
#include "framework/shortcuts.h"
#include "gui/bell_counter.h"
#include "gui/find_widget.h"
#include "gui/later.h"
#include "gui/popup_click.h"
#include "image_bomb.h"
#include "image_writers.h"
#include "main_window_fixture.h"
#include "menu_clicks.h"
#include "netclient/connection.h"
#include "netclient/http_get.h"
#include "server/http_server.h"
#include "temp_dir.h"

#include <FXPNGImage.h>
#include <fxkeys.h>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <zlib.h>
#include <cstdlib>
#include <unistd.h>
#include "latch.h"
#include "process_state.h"
#include "signal_masks.h"

namespace {

// A small PNG of w x h pixels.
std::string pngBytes(FXApp* app, int w, int h, FXColor colour) {
    FXPNGImage image(app, nullptr, IMAGE_OWNED, w, h);
    for (int i = 0; i < w * h; i++) image.getData()[i] = colour;
    return savedBytes([&](FXStream& stream) { image.savePixels(stream); });
}

// The index of the file list's entry of this name; -1 when it lists none.
FXint listedAt(FXFileList* list, const char* name) {
    for (FXint i = 0; i < list->getNumItems(); i++)
        if (list->getItemFilename(i) == name) return i;
    return -1;
}

// Holds the previews' decodes until let go: each waits before it begins.
// Should the dialog's own loop wait in a decode (the freeze these tests
// guard against), nothing the test does could let it go, so a watch lets go
// by itself once the test has waited its patience.
class heldDecodes {
public:
    heldDecodes() : watch([this] { watchOver(); }) { previewDecodingHeld = true; }
    ~heldDecodes() {
        {
            std::lock_guard<std::mutex> hold(lock);
            ended = true;
        }
        wake.notify_all();
        watch.join();
        previewDecodingHeld = false;
    }
    void hold() { previewDecodingHeld = true; }
    void letGo() { previewDecodingHeld = false; }

private:
    void watchOver() {
        std::unique_lock<std::mutex> hold(lock);
        if (!wake.wait_for(hold, std::chrono::milliseconds(patienceMs), [this] { return ended; }))
            previewDecodingHeld = false;
    }

    std::mutex lock;                // guards ended
    std::condition_variable wake;   // told when the test ends
    bool ended = false;             // the test has ended
    std::thread watch;              // the watch
};

class MediaTest : public MainWindowTest {
protected:
    void TearDown() override {
        laterSteps.clear();
        set_http_port(0);
        server.reset();
        MainWindowTest::TearDown();
    }
    void openOnItem() {
        openWindow(makeSample());
        window->editItem(elem_list);
        settle();
    }
    void setImage(FXSelector id, const std::string& path) {
        FXString p = path.c_str();
        window->handle(app(), FXSEL(SEL_COMMAND, id), &p);
    }
    void openChangeImageDialog(imageViewer* view, const gui::ModalSeam::Answer& answer);
    void changeImageThroughItsMenu(imageViewer* view, const char* name, const std::string& shot);
    void previewImagesBesideBombs(const std::string& suffix);
    // A step a test takes inside a dialog's loop, once its state holds.
    struct step {
        std::function<bool()> ready;  // the state it waits for
        std::function<void()> act;    // what the user does then
    };
    // Takes the steps in turn, each from a timer of whatever loop runs,
    // each waiting its own patience from the step before.
    void inTurn(std::vector<step> steps);
    // The steps of a right click on the file list and a click on "Preview
    // images" in its menu's View cascade, until the list shows previews.
    std::vector<step> previewsTurnedOn(FXFileList* list);
    // The steps of a folder's name typed into the file-name field and
    // Return, which enters it, until the list shows it.
    std::vector<step> folderEntered(FXFileList* list, FXTextField* name, const std::string& typed,
                                    const std::string& folder);
    // The file dialog of "Change The Image" as a test drives its previews.
    struct previewingDialog {
        FXFileList* list = nullptr;   // its file list
        FXTextField* name = nullptr;  // its file-name field
        FXIcon* plain = nullptr;      // the big icon of an image not previewed
    };
    // Opens the dialog on the question's image and, once `listed` is listed,
    // turns its list to big icons, takes the plain icon from `listed`, and
    // takes the steps that turn previews on, then the steps `then` gives.
    void withPreviewsOn(previewingDialog& dialog, const char* listed, const std::function<std::vector<step>()>& then);
    std::vector<std::unique_ptr<gui::Later>> laterSteps;  // the steps of inTurn made so far
    void changeBothImages(const std::string& suffix);
    void editNewItemBesideTheManager(const std::function<void()>& edit, const char* storedQuestion);
    elem_queue* showQueuedItemInNew();
    void correctQuestionText();
    void gradeInNewAndReadBack(const char* storedQuestion);
    std::unique_ptr<HttpServer> server;
    TempDir outside;
};

TEST_F(MediaTest, ImagesFromAFileAndFromTheWebShownViewedRemoved) {
    openOnItem();
    std::string picture = outside.write("pic.png", pngBytes(app(), 300, 200, FXRGB(200, 30, 30)));
    setImage(vd_window::ID_SET_QUESTION_IMAGE, picture);
    EXPECT_EQ(window->questionImage, (db + "imgs/pic.png").c_str());
    EXPECT_EQ(read_file(db + "imgs/pic.png"), read_file(picture));
    EXPECT_TRUE(window->questionImageView->shown());
    ASSERT_NE(window->questionImageView->getImage(), nullptr);
    // The same file again uses the copy.
    modals().arm(gui::ModalSeam::send(imgDeleteDialog::ID_NO));  // Stale Image: No
    setImage(vd_window::ID_SET_QUESTION_IMAGE, "");
    EXPECT_FALSE(window->questionImageView->shown());
    setImage(vd_window::ID_SET_QUESTION_IMAGE, picture);
    EXPECT_EQ(window->questionImage, (db + "imgs/pic.png").c_str());
    EXPECT_NE(access((db + "imgs/pic_0.png").c_str(), F_OK), 0);

    server.reset(new HttpServer());
    set_http_port(server->port());
    std::string body = pngBytes(app(), 120, 80, FXRGB(20, 90, 220));
    server->route("/img/photo%20one.png", HttpServer::reply("200 OK", "Content-Type: image/png\r\n", body));
    server->route("/a/..%2F..%2Fescape.png", HttpServer::reply("200 OK", "", body));
    setImage(vd_window::ID_SET_ANSWER_IMAGE, "http://127.0.0.1/img/photo%20one.png");
    EXPECT_EQ(window->answerImage, (db + "imgs/photo one.png").c_str());
    EXPECT_EQ(read_file(db + "imgs/photo one.png"), body);
    EXPECT_TRUE(window->answerImageView->shown());
    settle();
    screenshot("item_with_images_en", window);

    // A name that would climb out of the image folder stays inside it.
    modals().arm(gui::ModalSeam::send(imgDeleteDialog::ID_NO));  // the photo goes stale: keep it
    setImage(vd_window::ID_SET_ANSWER_IMAGE, "http://127.0.0.1/a/..%2F..%2Fescape.png");
    EXPECT_EQ(window->answerImage, (db + "imgs/.._.._escape.png").c_str());
    EXPECT_NE(access((gui().folder().slashed() + "escape.png").c_str(), F_OK), 0);

    // https is not fetched over plain HTTP: the address is refused.
    size_t asked = server->requests().size();
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    modals().arm(gui::ModalSeam::send(imgDeleteDialog::ID_NO));
    setImage(vd_window::ID_SET_ANSWER_IMAGE, "https://127.0.0.1/img/photo%20one.png");
    EXPECT_EQ(server->requests().size(), asked);
    EXPECT_TRUE(window->answerImage.empty());
    EXPECT_NE(modals().shown().at(modals().shown().size() - 2).texts.at(0).find("https"), std::string::npos);

    // Full size: a left click on the image opens the viewer.
    FXEvent press{};
    press.type = SEL_LEFTBUTTONPRESS;
    FXint viewerWidth = 0;
    modals().arm([&](FXTopWindow* d) {
        viewerWidth = d->getWidth();
        d->handle(d, FXSEL(SEL_CLOSE, 0), nullptr);
    });
    window->handle(window->questionImageView, FXSEL(SEL_LEFTBUTTONPRESS, vd_window::ID_QUESTION_IMAGE_VIEW), &press);
    EXPECT_EQ(viewerWidth, 300);

    // Removing the image from its view's menu offers the unused file; Yes deletes it.
    modals().arm(gui::ModalSeam::send(imgDeleteDialog::ID_YES));  // Stale Image: Yes
    window->handle(window->questionImageView, FXSEL(SEL_COMMAND, vd_window::ID_DISCARD_IMAGE), nullptr);
    EXPECT_TRUE(window->questionImage.empty());
    EXPECT_FALSE(window->questionImageView->shown());
    EXPECT_NE(access((db + "imgs/pic.png").c_str(), F_OK), 0);
    EXPECT_EQ(modals().shown().back().caption, "Stale Image");
}

// "Change The Image" as a user reaches it: a right click on an item image
// and a click on the menu's entry open the program's own file dialog, which
// answer handles until it closes, or the program ends. The menu holds the
// keyboard while it is up; no grab is left when the dialog runs.
void MediaTest::openChangeImageDialog(imageViewer* view, const gui::ModalSeam::Answer& answer) {
    gui::PopupClick entry(app(), input(), [view](FXMenuCommand* c) {
        return c->getParent() == view->popupMenu && c->getSelector() == vd_window::ID_CHANGE_IMAGE;
    });
    modals().arm(answer);
    input().focus(window);
    input().moveTo(view);
    // An answer that ends the program ends the loop the click ran in too.
    ASSERT_TRUE(entry.rightClickThrough(modals()) || windowGone);
    entry.expectMenuLetGo();
}

// "Change The Image", and in its dialog the new file's name typed and
// Enter. The view shows the new image.
void MediaTest::changeImageThroughItsMenu(imageViewer* view, const char* name, const std::string& shot) {
    bool listed = false;
    auto lists = [name](FXTopWindow* d) {
        FXFileList* list = gui::findWidget<FXFileList>(d);
        return list && listedAt(list, name) >= 0;
    };
    openChangeImageDialog(view, gui::ModalSeam::when(
        [&](FXTopWindow* d) {
            EXPECT_TRUE(d->isMemberOf(FXMETACLASS(myFileDialog))) << d->getClassName();
            // No window manager hands the new dialog the keyboard here.
            input().focus(d);
        },
        lists,
        [&, shot](FXTopWindow* d) {
            listed = lists(d);
            if (!shot.empty()) gui::saveScreenshot(app(), gui::screenshotFolder() + shot, d);
            input().tapKey(KEY_a, CONTROLMASK);
            input().type(name);
            input().tapKey(KEY_Return);
        }));
    EXPECT_TRUE(listed) << name;
}

// Both item images changed from their views' menus while the item is
// edited; Save, clicked, stores them in the item.
void MediaTest::changeBothImages(const std::string& suffix) {
    openOnItem();
    setImage(vd_window::ID_SET_QUESTION_IMAGE, outside.write("q.png", pngBytes(app(), 300, 200, FXRGB(200, 30, 30))));
    setImage(vd_window::ID_SET_ANSWER_IMAGE, outside.write("a.png", pngBytes(app(), 200, 100, FXRGB(20, 90, 220))));
    write_file(db + "imgs/second.png", pngBytes(app(), 140, 90, FXRGB(20, 160, 40)));
    write_file(db + "imgs/third.png", pngBytes(app(), 70, 50, FXRGB(200, 160, 40)));
    struct Case {
        imageViewer* view;
        FXString* path;
        const char* name;
        FXint width;
    } cases[] = {{window->questionImageView, &window->questionImage, "second.png", 140},
                 {window->answerImageView, &window->answerImage, "third.png", 70}};
    for (const Case& c : cases) {
        ASSERT_TRUE(runUntil([&] { return c.view->shown() && c.view->getImage(); })) << c.name;
        settle();
        changeImageThroughItsMenu(c.view, c.name, &c == cases ? "change_image_dialog" + suffix + ".png" : "");
        EXPECT_EQ(*c.path, (db + "imgs/" + c.name).c_str());
        ASSERT_NE(c.view->getImage(), nullptr) << c.name;
        EXPECT_EQ(c.view->getImage()->getWidth(), c.width);
    }
    settle();
    screenshot("changed_images" + suffix, window);

    // The keyboard is the window's again; Save by a click.
    click(window->okButton);
    ASSERT_TRUE(runUntil([] { return screenMode != SCREEN_EDIT; }));
    EXPECT_NE(std::string(elem_list->q).find("second.png</img>"), std::string::npos) << elem_list->q;
    EXPECT_NE(std::string(elem_list->a).find("third.png</img>"), std::string::npos) << elem_list->a;
}

TEST_F(MediaTest, ChangeTheImageFromTheViewsMenu) {
    changeBothImages("_en");
}

// A queued item corrected while New shows it, then the knowledge manager
// opened by its key: the correction is in the item the manager shows, and
// after the manager's Close button, New shows it again and a grade keeps it
// in the learning item written to the files.
// A queued item with an image, shown by New (clicked); null when it was not.
elem_queue* MediaTest::showQueuedItemInNew() {
    std::string folder = makeFolder([] { new_elq("Queued question<img>imgs/first.png</img>", "Queued answer", 0); });
    mkdir((folder + "imgs").c_str(), 0755);
    write_file(folder + "imgs/first.png", pngBytes(app(), 120, 80, FXRGB(200, 30, 30)));
    write_file(folder + "imgs/second.png", pngBytes(app(), 140, 90, FXRGB(20, 160, 40)));
    openWindow(folder);
    input().focus(window);
    click(window->newButton);
    if (!runUntil([] { return screenMode == SCREEN_NEW && currentElq; })) return nullptr;
    elem_queue* queued = currentElq;
    if (!runUntil([&] { return window->questionImageView->shown() && window->questionImageView->getImage(); }))
        return nullptr;
    settle();
    return queued;
}

// Ctrl+E, then " edited" typed at the end of the question.
void MediaTest::correctQuestionText() {
    input().tapKey(KEY_e, CONTROLMASK);
    ASSERT_TRUE(runUntil([this] { return window->questionArea->isEditable() && window->questionArea->hasFocus(); }));
    window->questionArea->setCursorPos(window->questionArea->getLength());
    input().type(" edited");
    ASSERT_TRUE(runUntil([this] { return window->questionArea->getText() == "Queued question edited"; }))
        << window->questionArea->getText().text();
}

void MediaTest::editNewItemBesideTheManager(const std::function<void()>& edit, const char* storedQuestion) {
    elem_queue* queued = showQueuedItemInNew();
    ASSERT_NE(queued, nullptr);
    edit();

    input().focus(window);
    input().tapKey(KEY_g, CONTROLMASK);
    ASSERT_TRUE(runUntil([this] { return openKnowledgeManager && openKnowledgeManager->shown(); }));
    EXPECT_STREQ(queued->q, storedQuestion) << "the manager lists the corrected item";
    ASSERT_TRUE(runUntil([&] { return currentElq == queued; })) << "the manager shows the item it came with";
    std::string stored = storedQuestion;
    size_t tag = stored.find("<img>");
    EXPECT_EQ(std::string(window->questionArea->getText().text()), stored.substr(0, tag));
    FXButton* close = gui::findButton(openKnowledgeManager, "Close");
    ASSERT_NE(close, nullptr);
    click(close);
    ASSERT_TRUE(runUntil([this] { return openKnowledgeManager == nullptr && screenMode == SCREEN_IDLE; }));
    EXPECT_STREQ(queued->q, storedQuestion) << "closing the manager keeps the correction";
    gradeInNewAndReadBack(storedQuestion);
}

// From the idle screen: New shows the one queued item, which must be the
// corrected one, graded 4; the files read after exit hold it.
void MediaTest::gradeInNewAndReadBack(const char* storedQuestion) {
    std::string stored = storedQuestion;
    size_t tag = stored.find("<img>");
    std::string image = stored.substr(tag + 5, stored.find("</img>") - tag - 5);
    input().focus(window);
    click(window->newButton);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_NEW && currentElq; }));
    EXPECT_EQ(std::string(window->questionImage.text()), image) << "New shows the corrected item";
    EXPECT_EQ(std::string(window->questionArea->getText().text()), stored.substr(0, tag));
    click(window->okButton);
    ASSERT_TRUE(runUntil([this] { return window->answerShown == 1; }));
    click(window->gradeButtons[4]);
    ASSERT_TRUE(runUntil([] { return queue_list == nullptr; }));

    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_EXIT), nullptr);
    ASSERT_TRUE(windowGone);
    engine_reset();
    ASSERT_EQ(vd_init(db.c_str()) & (VD_NOT_ACCESSIBLE | VD_LOCKED), 0);
    ASSERT_NE(elem_list, nullptr);
    EXPECT_STREQ(elem_list->q, storedQuestion) << "the files hold the correction";
    EXPECT_EQ(elem_list->gr, 4);
    vd_deinit(1);
}

TEST_F(MediaTest, ImageChangedInNewOutlivesTheKnowledgeManager) {
    editNewItemBesideTheManager(
        [this] { changeImageThroughItsMenu(window->questionImageView, "second.png", ""); },
        "Queued question<img>imgs/second.png</img>");
}

TEST_F(MediaTest, TextCorrectedInNewOutlivesTheKnowledgeManager) {
    editNewItemBesideTheManager(
        [this] { correctQuestionText(); }, "Queued question edited<img>imgs/first.png</img>");
}

// The other commands that take the screen from New: each opened by its key,
// or by its File menu entry where it has none, and closed. The correction
// typed before is in the engine's item, New shows it afterwards and the
// files keep it.
struct LeavingCommand {
    FXSelector id;
    const char* name;
    const char* caption;  // the start of the modal window's title it brings up, closed by Cancel; null for none
};

void PrintTo(const LeavingCommand& command, std::ostream* os) { *os << command.name; }

class LeavingCommandTest : public MediaTest, public ::testing::WithParamInterface<LeavingCommand> {
protected:
    // The File menu opened by its key, the pointer rested on each cascade
    // down to the entry's pane, then the entry clicked.
    void clickFileMenuEntry(FXMenuCommand* entry) {
        FXWindow* pane = window->menuEntry(vd_window::ID_KNOWLEDGE_MANAGER)->getParent();
        input().tapKey(KEY_l, ALTMASK);  // Fi&le
        ASSERT_TRUE(runUntil([pane] { return pane->shown(); }));
        for (FXWindow* w = pane->getFirst(); w && pane != entry->getParent(); w = w->getNext()) {
            FXMenuCascade* cascade = dynamic_cast<FXMenuCascade*>(w);
            if (!cascade || cascade->getMenu() != entry->getParent()) continue;
            pointAt(cascade);
            ASSERT_TRUE(runUntil([entry] { return entry->getParent()->shown(); }));
            pane = entry->getParent();
        }
        ASSERT_EQ(pane, entry->getParent()) << "the entry stands in the File menu or one of its cascades";
        pointAt(entry);
        input().pressButton(1);
        input().releaseButton(1);
    }
    void pointAt(FXWindow* w) {
        settle();
        input().moveTo(w);
        settle();
    }
};

TEST_P(LeavingCommandTest, TextCorrectedInNewOutlivesTheCommand) {
    const LeavingCommand& command = GetParam();
    // No online server listens here: the online manager says so in a box,
    // after the screen has gone idle.
    set_server_address("127.0.0.1", 1);
    elem_queue* queued = showQueuedItemInNew();
    ASSERT_NE(queued, nullptr);
    correctQuestionText();
    const char* stored = "Queued question edited<img>imgs/first.png</img>";

    std::string inside;  // the item's question while the window was open
    size_t shownBefore = modals().shown().size();
    if (command.caption) {
        modals().arm([&](FXTopWindow* dialog) {
            inside = queued->q;
            dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        });
    }
    FXMenuCommand* entry = window->menuEntry(command.id);
    ASSERT_NE(entry, nullptr);
    FXHotKey key = hotKeyOfText(entry->getAccelText());
    input().focus(window);
    if (key) {
        input().tapKey(FXSELID(key), FXSELTYPE(key));
    } else {
        clickFileMenuEntry(entry);
    }
    if (command.caption) {
        ASSERT_TRUE(runUntil([&] { return modals().shown().size() > shownBefore && modals().pending() == 0; }));
        EXPECT_EQ(modals().shown().back().caption.rfind(command.caption, 0), 0u) << modals().shown().back().caption;
        ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_IDLE; }));
        EXPECT_EQ(inside, stored) << command.name << ": the item while its window is open";
    } else {
        ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_FIND; })) << command.name;
        click(window->stopButton);
        ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_IDLE; }));
    }
    EXPECT_STREQ(queued->q, stored) << command.name;
    gradeInNewAndReadBack(stored);
}

const LeavingCommand leavingCommands[] = {
    {vd_window::ID_ONLINE_MANAGER, "OnlineManager", "Problem With Network Connection"},
    {vd_window::ID_FIND, "Find", nullptr},
    {vd_window::ID_DUPLICATE_MANAGER, "DuplicateManager", "Duplicate Manager"},
    {vd_window::ID_DIFFICULT_ITEMS, "DifficultItems", "Difficult Items Manager"},
};
INSTANTIATE_TEST_SUITE_P(Commands, LeavingCommandTest, ::testing::ValuesIn(leavingCommands),
                         [](const ::testing::TestParamInfo<LeavingCommand>& info) {
                             return std::string(info.param.name);
                         });

// An image outside the database folder is never offered for deletion.
TEST_F(MediaTest, OnlyFilesInTheDatabaseAreOfferedForDeletion) {
    theApp->images_handling = 1;  // paths stay as chosen
    openOnItem();
    std::string picture = outside.write("mine.png", pngBytes(app(), 10, 10, FXRGB(1, 2, 3)));
    setImage(vd_window::ID_SET_QUESTION_IMAGE, picture);
    EXPECT_EQ(window->questionImage, picture.c_str());
    setImage(vd_window::ID_SET_QUESTION_IMAGE, "");
    EXPECT_TRUE(modals().shown().empty());
    EXPECT_EQ(access(picture.c_str(), F_OK), 0);
}

// A picture that another item uses as "imgs/p.png" is the same picture
// when the edited item names it by a path that spells the database folder
// another way: the folder's path with "/" and the name, or a symbolic link
// to the folder. "Remove The Image" from the view's menu, clicked, offers
// neither for deletion; a picture that only a name ending the same way
// ("data.png" for "a.png") seems to use is offered.
TEST_F(MediaTest, APictureInUseUnderAnotherSpellingOfTheFolderIsNotOffered) {
    std::string folder = makeSample();
    std::string link = gui().folder().file("dblink");
    ASSERT_EQ(symlink(folder.substr(0, folder.size() - 1).c_str(), link.c_str()), 0);
    mkdir((folder + "imgs").c_str(), 0755);
    write_file(folder + "imgs/p.png", pngBytes(app(), 20, 10, FXRGB(1, 2, 3)));
    write_file(folder + "a.png", pngBytes(app(), 20, 10, FXRGB(4, 5, 6)));
    openWindow(folder);
    window->editItem(elem_list);
    settle();
    elem* other = itemById(1700000003);
    free_item_text(other->a);
    other->a = strdup("uses <img>imgs/p.png</img> and <img>data.png</img>");

    auto removeThroughTheMenu = [&](const std::string& path) {
        setImage(vd_window::ID_SET_QUESTION_IMAGE, path);
        ASSERT_EQ(window->questionImage, path.c_str()) << "kept as named: the folder's own file";
        imageViewer* view = window->questionImageView;
        ASSERT_TRUE(runUntil([view] { return view->shown() && view->getImage(); }));
        settle();
        gui::PopupClick entry(app(), input(), [this](FXMenuCommand* c) {
            return c->getParent() == window->questionImageView->popupMenu &&
                   c->getSelector() == vd_window::ID_DISCARD_IMAGE;
        });
        input().focus(window);
        input().moveTo(window->questionImageView);
        ASSERT_TRUE(entry.rightClickThrough(modals()));
        ASSERT_TRUE(runUntil([&] { return window->questionImage.empty(); })) << path;
    };
    for (const std::string& path : {folder + "/imgs/p.png", link + "/imgs/p.png"}) {
        SCOPED_TRACE(path);
        removeThroughTheMenu(path);
        runUntilIdle();
        EXPECT_TRUE(modals().shown().empty()) << modals().shown().at(0).caption;
        EXPECT_EQ(access((folder + "imgs/p.png").c_str(), F_OK), 0);
    }
    modals().arm(gui::ModalSeam::send(imgDeleteDialog::ID_NO));  // Stale Image: keep it
    removeThroughTheMenu(folder + "a.png");
    ASSERT_EQ(modals().shown().size(), 1u) << "a.png, used by nothing, is offered";
    EXPECT_EQ(modals().shown()[0].caption, "Stale Image");
    EXPECT_EQ(access((folder + "a.png").c_str(), F_OK), 0);
}

TEST_F(MediaTest, SoundsReachThePlayerAsOneArgument) {
    std::string bin = outside.path() + "/bin";
    mkdir(bin.c_str(), 0755);
    std::string record = outside.file("played");
    write_file(bin + "/stub-player",
               "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done >> \"" + record + "\"\necho >> \"" + record +
                   "\"\n",
               0755);
    ScopedEnv path("PATH", bin + ":" + (getenv("PATH") ? getenv("PATH") : ""));
    openWindow(makeSample());
    theApp->sound_app_path = "stub-player";
    write_file(db + "-odd name.wav", "RIFF");
    // Shown: the tag leaves the text, the sound plays once, the button shows.
    mainWindowState::currentElem = elem_list;
    window->setScreenMode(SCREEN_REVIEW);
    window->showQuestion("Listen<snd>-odd name.wav</snd>", 0);
    EXPECT_EQ(window->questionArea->getText(), "Listen");
    EXPECT_EQ(window->questionSound, (db + "-odd name.wav").c_str());
    auto lines = [&] {
        std::string text = read_file(record);
        return size_t(std::count(text.begin(), text.end(), '\n'));
    };
    EXPECT_TRUE(runUntil([&] { return lines() == 1; }));
    EXPECT_TRUE(runUntil([&] { return window->questionSoundButton->shown(); }));
    window->handle(window->questionSoundButton, FXSEL(SEL_COMMAND, vd_window::ID_PLAY_QUESTION_SOUND), nullptr);
    EXPECT_TRUE(runUntil([&] { return lines() == 2; }));
    EXPECT_EQ(read_file(record), db + "-odd name.wav|\n" + db + "-odd name.wav|\n");

    // A sound chosen from outside is copied into the sound folder, and reused.
    std::string outsideSound = outside.write("-x y.wav", "RIFFdata");
    window->setAnswerSound(outsideSound.c_str());
    EXPECT_EQ(window->answerSound, (db + "snds/-x y.wav").c_str());
    window->setAnswerSound(outsideSound.c_str());
    EXPECT_NE(access((db + "snds/-x y_0.wav").c_str(), F_OK), 0);
    // One of the database folder's own, named through a symbolic link to the
    // folder, stays where it is.
    std::string link = gui().folder().file("dblink");
    ASSERT_EQ(symlink(db.substr(0, db.size() - 1).c_str(), link.c_str()), 0);
    window->setAnswerSound((link + "/-odd name.wav").c_str());
    EXPECT_EQ(window->answerSound, (link + "/-odd name.wav").c_str());
    EXPECT_NE(access((db + "snds/-odd name.wav").c_str(), F_OK), 0);
    // "<snd>" without "</snd>" leaves the text and sets no sound.
    window->showQuestion("Broken<snd>x.wav", 0);
    EXPECT_EQ(window->questionArea->getText(), "Broken<snd>x.wav");
    EXPECT_TRUE(window->questionSound.empty());
}

// A player setting with its own arguments, its program's path quoted for a
// blank: the question's sound button, clicked, plays through it, the file
// last and alone.
TEST_F(MediaTest, SoundButtonPlaysThroughAPlayerSettingWithArguments) {
    std::string bin = outside.path() + "/my bin";
    mkdir(bin.c_str(), 0755);
    std::string record = outside.file("played");
    write_file(bin + "/stub-player",
               "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done >> \"" + record + "\"\necho >> \"" + record +
                   "\"\n",
               0755);
    openWindow(makeSample());
    theApp->sound_app_path = ("\"" + bin + "/stub-player\" -really-quiet -ao 'null out'").c_str();
    write_file(db + "voice.wav", "RIFF");
    mainWindowState::currentElem = elem_list;
    window->setScreenMode(SCREEN_REVIEW);
    window->showQuestion("Listen<snd>voice.wav</snd>", 0);
    std::string played = "-really-quiet|-ao|null out|" + db + "voice.wav|\n";
    // Played once when shown, and again by the button.
    ASSERT_TRUE(runUntil([&] { return read_file(record) == played; })) << read_file(record);
    ASSERT_TRUE(runUntil([&] { return window->questionSoundButton->shown(); }));
    settle();
    input().focus(window);
    input().click(window->questionSoundButton);
    EXPECT_TRUE(runUntil([&] { return read_file(record) == played + played; })) << read_file(record);
}

// With no player set, the sound button first asks for one in the settings
// dialog's Multimedia page, then goes on to the sounds picker.
TEST_F(MediaTest, SoundsDialogAsksForAPlayerFirst) {
    openOnItem();
    theApp->sound_app_path = "";
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    modals().arm([](FXTopWindow* d) { d->handle(d, FXSEL(SEL_CLOSE, 0), nullptr); });
    modals().arm(gui::ModalSeam::send(FXDialogBox::ID_ACCEPT));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_SOUNDS_DIALOG), nullptr);
    ASSERT_EQ(modals().shown().size(), 3u);
    EXPECT_EQ(modals().shown()[0].caption, "Set Sounds Handling Application");
    EXPECT_EQ(modals().shown()[2].caption, "Sounds");
}

// A sound picked in the sounds picker is the answer's sound at once, as it
// was chosen; the picker's OK sets it again, copied into the sound folder.
TEST_F(MediaTest, APickedSoundIsTheItemsAtOnceAndCopiedOnOk) {
    openOnItem();
    theApp->sound_app_path = "stub-player";
    std::string sound = outside.write("-picked.wav", "RIFFdata");
    modals().arm(gui::ModalSeam::send(mediaPicker::ID_PICK_ANSWER));
    modals().arm([&](FXTopWindow* d) {
        static_cast<FXFileDialog*>(d)->setFilename(sound.c_str());
        d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    modals().arm([&](FXTopWindow* d) {
        EXPECT_EQ(window->answerSound, sound.c_str());
        d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_SOUNDS_DIALOG), nullptr);
    ASSERT_EQ(modals().shown().size(), 3u);
    EXPECT_EQ(window->answerSound, (db + "snds/-picked.wav").c_str());
    EXPECT_EQ(read_file(db + "snds/-picked.wav"), "RIFFdata");
}

// Category images: chosen in the picker, shown at once and kept in the
// category relative to the database folder.
TEST_F(MediaTest, CategoryImagesAreShownAndKept) {
    openOnItem();
    std::string picture = outside.write("back.png", pngBytes(app(), 60, 40, FXRGB(0, 160, 0)));
    int category = elem_list->ctgr;
    modals().arm([&](FXTopWindow* d) {
        std::vector<FXTextField*> fields;
        for (FXWindow* w = d->getFirst()->getFirst(); w; w = w->getNext())
            if (w->isMemberOf(FXMETACLASS(FXTextField))) fields.push_back(static_cast<FXTextField*>(w));
        ASSERT_EQ(fields.size(), 2u);
        fields[0]->setText((db + "imgs/back.png").c_str());
        d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    mkdir((db + "imgs").c_str(), 0777);
    write_file(db + "imgs/back.png", read_file(picture));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_CATEGORY_IMAGES), nullptr);
    EXPECT_STREQ(categories[category]->qimg, "imgs/back.png");
    EXPECT_TRUE(window->questionCatImageView->shown());
}

// Category images chosen through Edit > Current Category > "Questions/
// Answers Images...": each shows in its pane scaled down to fit and never
// up, as wide as it is and with no scroll bar, and so again when an item of
// the category is shown.
class CategoryImagesTest : public MediaTest, public ::testing::WithParamInterface<int> {
protected:
    std::string settings() const override {
        return "[SETTINGS]\nlanguage=" + std::to_string(GetParam()) + "\nwidth=760\nheight=480\nx=0\ny=0\n";
    }
    // The view shows its image, as wide as the pane allows, with no scroll
    // bar: a picture of pw x ph that fits is shown whole at its own size; a
    // larger one scaled down, its proportions kept, to the pane's width (the
    // height of its box follows the panes' autoscaling).
    void expectWhole(FXImageView* view, FXComposite* pane, int pw, int ph, bool fits, const std::string& which) {
        ASSERT_TRUE(view->shown()) << which;
        FXImage* image = view->getImage();
        ASSERT_TRUE(image) << which;
        if (fits) {
            EXPECT_EQ(image->getWidth(), pw) << which;
            EXPECT_EQ(image->getHeight(), ph) << which;
            EXPECT_GE(view->getViewportHeight(), image->getHeight()) << which;
        } else {
            EXPECT_LT(image->getWidth(), pw) << which;
            EXPECT_NEAR(image->getWidth() * ph, image->getHeight() * pw, pw) << which << ": proportions kept";
        }
        EXPECT_FALSE(view->horizontalScrollBar()->shown()) << which;
        EXPECT_FALSE(view->verticalScrollBar()->shown()) << which;
        EXPECT_GE(view->getViewportWidth(), image->getWidth()) << which;
        EXPECT_LE(image->getWidth(), pane->getWidth()) << which;
    }
};

TEST_P(CategoryImagesTest, ShowWholeInTheirPanes) {
    openOnItem();
    elem* item = elem_list;
    mkdir((db + "imgs").c_str(), 0777);
    struct Picture {
        const char* name;
        int w, h;
        bool fits;  // small enough for both panes as it is
    } pictures[] = {{"small.png", 120, 80, true}, {"large.png", 1800, 1200, false}};
    for (const Picture& p : pictures) {
        std::string path = db + "imgs/" + p.name;
        write_file(path, pngBytes(app(), p.w, p.h, FXRGB(0, 160, 0)));
        modals().arm([&](FXTopWindow* d) {
            std::vector<FXTextField*> fields;
            gui::findWidget(d, [&](FXWindow* w) {
                if (w->isMemberOf(FXMETACLASS(FXTextField))) fields.push_back(static_cast<FXTextField*>(w));
                return false;
            });
            ASSERT_EQ(fields.size(), 2u);
            for (FXTextField* f : fields) f->setText(path.c_str());
            input().focus(d);
            input().click(gui::findButton(d, FXDialogBox::ID_ACCEPT));
        });
        ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_CATEGORY_IMAGES));
        ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
        settle();
        std::string imgPath = std::string("imgs/") + p.name;
        EXPECT_STREQ(categories[item->ctgr]->qimg, imgPath.c_str());
        EXPECT_STREQ(categories[item->ctgr]->aimg, imgPath.c_str());
        expectWhole(window->questionCatImageView, window->questionPane, p.w, p.h, p.fits, std::string(p.name) + " question");
        expectWhole(window->answerCatImageView, window->answerPane, p.w, p.h, p.fits, std::string(p.name) + " answer");
        screenshot("category_images_" + std::string(GetParam() == 2 ? "pl_" : "en_") + std::to_string(p.w), window);

        // The item shown again takes the category's images the same way.
        window->editItem(item);
        settle();
        expectWhole(window->questionCatImageView, window->questionPane, p.w, p.h, p.fits, std::string(p.name) + " shown");
        expectWhole(window->answerCatImageView, window->answerPane, p.w, p.h, p.fits,
                    std::string(p.name) + " shown answer");
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, CategoryImagesTest, ::testing::Values(1, 2));

// Little-endian fields of image headers.
void putLe(std::string& b, size_t at, unsigned long v, int bytes) {
    for (int i = 0; i < bytes; i++) b[at + i] = char(v >> (8 * i));
}

// A grey JPEG declaring w x h, baseline or progressive: tables, frame and
// scan headers and a few bytes of scan data, all the decoder needs to fill
// the whole frame (a progressive one's from its first scan, of the DC
// coefficients alone).
std::string jpegBytes(int w, int h, bool progressive = false) {
    std::string b = "\xFF\xD8\xFF\xDB" + std::string("\x00\x43\x00", 3) + std::string(64, '\x01');
    b += std::string("\xFF") + (progressive ? '\xC2' : '\xC0') + std::string("\x00\x0B\x08", 3) + char(h >> 8) +
         char(h) + char(w >> 8) + char(w) + std::string("\x01\x01\x11\x00", 4);
    for (char table : {'\x00', '\x10'})  // one code of one bit each: a zero DC difference, end of block
        b += std::string("\xFF\xC4\x00\x14", 4) + table + '\x01' + std::string(15, '\0') + '\0';
    b += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00", 8) + (progressive ? '\x00' : '\x3F') + '\x00' +
         std::string(64, '\0') + "\xFF\xD9";
    return b;
}

// The headers and palette of an uncompressed 8-bit BMP of w x h pixels,
// without the pixels.
std::string bmpHeader(int w, int h) {
    std::string b(54 + 1024, '\0');
    b[0] = 'B';
    b[1] = 'M';
    putLe(b, 2, b.size() + size_t(w) * h, 4);
    putLe(b, 10, b.size(), 4);
    putLe(b, 14, 40, 4);
    putLe(b, 18, w, 4);
    putLe(b, 22, h, 4);
    putLe(b, 26, 1, 2);
    putLe(b, 28, 8, 2);
    putLe(b, 46, 256, 4);
    return b;
}

// The BMP, its pixels all of the palette's first colour.
std::string bmpBytes(int w, int h) {
    return bmpHeader(w, h) + std::string(size_t((w + 3) & ~3) * h, '\0');
}

// The headers alone of a GIF and of an icon declaring w x h, without pixels.
std::string gifHeader(int w, int h) {
    std::string b = "GIF89a" + std::string(7, '\0');
    putLe(b, 6, w, 2);
    putLe(b, 8, h, 2);
    return b + std::string(64, '\0');
}
std::string icoHeader(int w, int h) {
    std::string b(22 + 40, '\0');
    putLe(b, 2, 1, 2);
    putLe(b, 4, 1, 2);
    putLe(b, 18, 22, 4);
    putLe(b, 22, 40, 4);
    putLe(b, 26, w, 4);
    putLe(b, 30, h, 4);
    putLe(b, 34, 1, 2);
    putLe(b, 36, 8, 2);
    return b + std::string(64, '\0');
}

// The signature and header chunk of a PNG declaring w x h, without its data.
std::string pngHeader(unsigned long w, unsigned long h) {
    std::string chunk = "IHDR" + std::string(13, '\0');
    for (int i = 0; i < 4; i++) {
        chunk[4 + i] = char(w >> (24 - 8 * i));
        chunk[8 + i] = char(h >> (24 - 8 * i));
    }
    chunk[12] = 8;  // bits a sample, of grey
    unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), uInt(chunk.size()));
    std::string b = std::string("\x89PNG\r\n\x1A\n\0\0\0\x0D", 12) + chunk;
    for (int i = 0; i < 4; i++) b += char(crc >> (24 - 8 * i));
    return b;
}

// A PNG of w x h black grey pixels, its rows deflated to a few kilobytes.
std::string largePng(int w, int h) {
    const std::vector<unsigned char> row(size_t(w), 0);
    return writtenBytes(
        [&](FILE* f) { writePng(f, w, h, PNG_COLOR_TYPE_GRAY, 8, false, [&](int) { return row.data(); }); });
}

// The most the process has held in memory, in KB: the kernel's high-water
// mark of its resident pages.
long peakMemoryKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmHWM:") == 0) return std::stol(line.substr(6));
    return -1;
}

// Sets the high-water mark to what the process holds now; false when the
// kernel does not let it.
bool resetPeakMemory() {
    std::ofstream refs("/proc/self/clear_refs");
    refs << "5";
    refs.flush();
    return bool(refs);
}

// Items whose images declare more pixels than the views can use (a JPEG of
// a few hundred bytes declaring 23000 x 23000 pixels took 2 GB and froze the
// window) are reviewed without them, whatever the format; an image at the
// limit is shown scaled into the view; memory stays within a few images.
TEST_F(MediaTest, ImagesBeyondTheSizeLimitAreNotReadInReview) {
    struct Case {
        const char* name;
        std::string bytes;
        bool shown;
    };
    // 8192 x 4096 is the limit; the GIF header at it passes the check, and
    // its reader then finds no pixels; the icon reader fills what is missing.
    const std::vector<Case> cases = {
        {"at.jpg", jpegBytes(8192, 4096), true},
        {"beyond.jpg", jpegBytes(8192, 4097), false},
        {"bomb.jpg", jpegBytes(23000, 23000), false},
        {"at.png", pngBytes(app(), 8192, 4096, FXRGB(0, 90, 0)), true},
        {"beyond.png", pngBytes(app(), 8193, 4096, FXRGB(0, 90, 0)), false},
        {"at.bmp", bmpBytes(8192, 4096), true},
        {"beyond.bmp", bmpBytes(16385, 16), false},
        {"at.gif", gifHeader(8192, 4096), false},
        {"bomb.gif", gifHeader(65535, 65535), false},
        {"at.ico", icoHeader(8192, 4096), true},
        {"bomb.ico", icoHeader(65535, 65535), false},
        {"bomb.png.jpg", pngBytes(app(), 8193, 4096, FXRGB(0, 90, 0)), false},  // by its first bytes
    };
    openWindow(makeFolder([&] {
        u32 id = 1700000100;
        for (const Case& c : cases) addItem(id++, (std::string("Q<img>imgs/") + c.name + "</img>").c_str(), "A", 0, -1);
    }));
    mkdir((db + "imgs").c_str(), 0777);
    for (const Case& c : cases) write_file(db + "imgs/" + c.name, c.bytes);
    window->resize(900, 700);
    input().focus(window);
    long before = peakMemoryKb();

    std::map<std::string, bool> shown, expected;
    for (const Case& c : cases) expected[std::string("imgs/") + c.name] = c.shown;
    auto click = [&](FXButton* button) {
        ASSERT_TRUE(runUntil([button] { return button->shown() && button->isEnabled(); }));
        settle();
        input().click(button);
    };
    click(window->reviewButton);
    for (size_t i = 0; i < cases.size(); i++) {
        ASSERT_TRUE(runUntil([&] { return screenMode == SCREEN_REVIEW && !window->answerShown; })) << i;
        settle();
        shown[window->questionImage.text()] =
            window->questionImageView->shown() && window->questionImageView->getImage() != nullptr;
        if (shown[window->questionImage.text()]) {
            EXPECT_LE(window->questionImageView->getImage()->getWidth(), window->getWidth());
        }
        click(window->okButton);
        ASSERT_TRUE(runUntil([&] { return window->answerShown; })) << i;
        click(window->gradeButtons[5]);
        ASSERT_TRUE(runUntil([&] { return !window->answerShown; })) << i;
    }
    EXPECT_EQ(shown, expected);
    // Four images at the limit of 128 MB each are read one after the other;
    // the 23000 x 23000 JPEG alone would take 2 GB.
    EXPECT_LT(peakMemoryKb() - before, 512L * 1024) << "KB";
}

// Every way a user opens an image file meets the same check: a 35-byte GIF
// whose image declares 16000 x 16000 pixels behind an 8 x 8 screen (the
// toolkit's reader took 1 GB and 38 s of processor time for it) is refused
// wherever it is opened, and the process's memory stays where it was. The
// question view shows a small image first, whose file its own menu then
// changes to the bomb.
TEST_F(MediaTest, AnImageBombIsRefusedWhereverItIsOpened) {
    openOnItem();
    mkdir((db + "imgs").c_str(), 0777);
    std::string bomb = db + "imgs/bomb.gif";
    write_file(bomb, gifDeclaring(8, 8, 16000, 16000));
    setImage(vd_window::ID_SET_QUESTION_IMAGE, outside.write("q.png", pngBytes(app(), 300, 200, FXRGB(200, 30, 30))));
    ASSERT_TRUE(runUntil([&] { return window->questionImageView->shown() && window->questionImageView->getImage(); }));
    settle();
    // A path typed into one of the pickers' two fields, then OK.
    auto pickerTyping = [this](int field, const std::string& path) {
        return [this, field, path](FXTopWindow* d) {
            std::vector<FXTextField*> fields;
            for (FXWindow* w = d->getFirst()->getFirst(); w; w = w->getNext())
                if (w->isMemberOf(FXMETACLASS(FXTextField))) fields.push_back(static_cast<FXTextField*>(w));
            ASSERT_EQ(fields.size(), 2u);
            fields[field]->setText(path.c_str());
            d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        };
    };
    // The views show nothing larger than the small image, fitted as it is.
    auto nothingLargeShown = [this] {
        for (FXImageView* view : {static_cast<FXImageView*>(window->questionImageView),
                                  static_cast<FXImageView*>(window->answerImageView),
                                  static_cast<FXImageView*>(window->questionCatImageView)})
            if (view->shown() && view->getImage()) {
                EXPECT_LE(view->getImage()->getWidth(), 300);
            }
    };
    struct Way {
        const char* name;
        std::function<void()> open;
        std::function<void()> check;  // what the way shows afterwards
    };
    gui::BellCounter bells(app());
    int rung = 0;
    size_t dialogs = 0;
    const std::vector<Way> ways = {
        {"the question view's Change The Image, the file's name typed",
         [&] { changeImageThroughItsMenu(window->questionImageView, "bomb.gif", ""); },
         [&] { EXPECT_EQ(window->questionImage, bomb.c_str()); }},
        {"a click on the question view opening its image full size",
         [&] {
             rung = bells.count();
             dialogs = modals().shown().size();
             input().click(window->questionImageView);
         },
         [&] {
             EXPECT_EQ(modals().shown().size(), dialogs) << "no window opened";
             EXPECT_EQ(bells.count(), rung + 1);
         }},
        {"the stale image offer once the question's image is removed",
         [&] {
             modals().arm([](FXTopWindow* d) {
                 FXImageFrame* frame = gui::findWidget<FXImageFrame>(d);
                 EXPECT_TRUE(frame && !frame->getImage()) << "the offer shows no image";
                 d->handle(d, FXSEL(SEL_COMMAND, imgDeleteDialog::ID_NO), nullptr);
             });
             window->handle(window->questionImageView, FXSEL(SEL_COMMAND, vd_window::ID_DISCARD_IMAGE), nullptr);
         },
         [&] { EXPECT_EQ(modals().shown().back().caption, "Stale Image"); }},
        {"the images dialog's answer field",
         [&] {
             modals().arm(pickerTyping(1, bomb));
             window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_IMAGES_DIALOG), nullptr);
         },
         [&] { EXPECT_FALSE(window->answerImageView->shown()); }},
        {"a file dropped on the answer view",
         [&] {
             FXString path = bomb.c_str();
             window->handle(window->answerImageView, FXSEL(SEL_COMMAND, vd_window::ID_DROP_IMAGE), &path);
         },
         [&] { EXPECT_FALSE(window->answerImageView->shown()); }},
        {"the category images dialog",
         [&] {
             modals().arm(pickerTyping(0, bomb));
             window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_CATEGORY_IMAGES), nullptr);
         },
         [&] { EXPECT_FALSE(window->questionCatImageView->shown()); }},
    };
    long before = peakMemoryKb();
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.open();
        settle();
        way.check();
        nothingLargeShown();
        EXPECT_LT(peakMemoryKb() - before, 64 * 1024) << "KB more at the peak";
    }
    EXPECT_TRUE(modals().failures().empty());
}

// A pipe that the test opens for writing, and closes at once, should the
// test still run patienceMs after it began: a reader that waits on the
// pipe for a writer then goes on, and the test ends in a failure instead of
// hanging.
class pipeRescue {
public:
    explicit pipeRescue(const std::string& path) : thread([this, path] { watch(path); }) {}
    ~pipeRescue() {
        {
            std::lock_guard<std::mutex> hold(lock);
            ended = true;
        }
        wake.notify_all();
        thread.join();
    }
    // The pipe had to be opened for a reader waiting on it.
    bool used() const { return opened; }

private:
    void watch(const std::string& path) {
        std::unique_lock<std::mutex> hold(lock);
        if (wake.wait_for(hold, std::chrono::milliseconds(patienceMs), [this] { return ended; })) return;
        while (!ended) {
            int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                opened = true;
                close(fd);
            }
            wake.wait_for(hold, std::chrono::milliseconds(100), [this] { return ended; });
        }
    }

    std::mutex lock;                   // guards ended
    std::condition_variable wake;      // told when the test ends
    bool ended = false;                // the test has ended
    std::atomic<bool> opened{false};   // the pipe was opened for writing
    std::thread thread;                // the watch
};

// The file dialog's previews read every image through the same checks as
// the review. A user opens "Change The Image", right-clicks the file list
// and clicks View > "Preview images" in its menu, in a folder where two
// small images lie beside an image bomb of every kind the program reads
// (the toolkit's reader took 1.86 GB and 8 s of processor time for the
// 35-byte GIF, and the window froze) and a pipe named as an image, on which
// the toolkit's reader waited for a writer for ever. The small images are
// previewed, the bombs and the pipe keep the file's plain icon, the memory
// the process holds stays where it was, and the dialog goes on to take the
// name typed and Enter.
void MediaTest::previewImagesBesideBombs(const std::string& suffix) {
    openOnItem();
    setImage(vd_window::ID_SET_QUESTION_IMAGE, outside.write("q.png", pngBytes(app(), 300, 200, FXRGB(200, 30, 30))));
    ASSERT_TRUE(runUntil([&] { return window->questionImageView->shown() && window->questionImageView->getImage(); }));
    settle();
    const std::map<std::string, std::string> bombs = {
        {"bomb.gif", gifDeclaring(8, 8, 16000, 16000)},
        {"bomb.jpg", jpegBytes(16000, 16000)},
        {"bomb_progressive.jpg", jpegBytes(16000, 16000, true)},
        {"bomb.ico", icoHeader(16000, 32000)},  // an icon's bitmap counts its mask's rows too
        {"bomb.bmp", bmpHeader(16000, 16000)},
        {"bomb.png", pngHeader(16000, 16000)},
    };
    for (const auto& bomb : bombs) write_file(db + "imgs/" + bomb.first, bomb.second);
    write_file(db + "imgs/small.png", pngBytes(app(), 24, 16, FXRGB(20, 160, 40)));
    std::string pipe = db + "imgs/pipe.png";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    pipeRescue rescue(pipe);

    FXFileList* list = nullptr;
    FXIcon* plain = nullptr;  // the big icon of an image not previewed
    long peakKb = -1;
    const long begun = previewDecodesBegun;
    auto icon = [&](const char* name) {
        FXint at = listedAt(list, name);
        EXPECT_GE(at, 0) << name;
        return at >= 0 ? list->getItemBigIcon(at) : nullptr;
    };
    // Every file listed has been decoded, or refused, once: the pipe is no
    // regular file and never is.
    auto allDecoded = [&] {
        const long ended = previewDecodesEnded;
        return ended == previewDecodesBegun && ended - begun == gui::filesListed(list);
    };
    auto previewed = [&] {
        return list->showImages() && icon("small.png") != plain && icon("q.png") != plain && allDecoded();
    };
    bool checked = false;
    auto checkIcons = [&] {
        for (const char* name : {"small.png", "q.png"}) {
            FXIcon* shown = icon(name);
            EXPECT_NE(shown, plain) << name;
            if (shown) {
                EXPECT_LE(std::max(shown->getWidth(), shown->getHeight()), list->getImageSize()) << name;
            }
        }
        for (const auto& bomb : bombs) EXPECT_EQ(icon(bomb.first.c_str()), plain) << bomb.first;
        EXPECT_EQ(icon("pipe.png"), plain);
        checked = true;
    };
    ASSERT_TRUE(resetPeakMemory());
    long startKb = peakMemoryKb();
    openChangeImageDialog(window->questionImageView, gui::ModalSeam::when(
        [&](FXTopWindow* d) {
            input().focus(d);
            list = gui::findWidget<FXFileList>(d);
        },
        [&](FXTopWindow*) { return list && listedAt(list, "small.png") >= 0 && listedAt(list, "pipe.png") >= 0; },
        [&](FXTopWindow* d) {
            // Big icons, where previews show.
            list->handle(list, FXSEL(SEL_COMMAND, FXIconList::ID_SHOW_BIG_ICONS), nullptr);
            plain = icon("small.png");
            std::vector<step> steps = previewsTurnedOn(list);
            const std::string shot = gui::screenshotFolder() + "image_previews" + suffix + ".png";
            steps.push_back({previewed, [&, d, shot] {
                                 peakKb = peakMemoryKb();
                                 checkIcons();
                                 list->makeItemVisible(listedAt(list, "small.png"));
                                 gui::saveScreenshot(app(), shot, d);
                                 input().focus(d);
                                 input().tapKey(KEY_a, CONTROLMASK);
                                 input().type("small.png");
                                 input().tapKey(KEY_Return);
                             }});
            inTurn(steps);
        }));
    EXPECT_TRUE(checked) << "the small image was never previewed";
    EXPECT_FALSE(rescue.used()) << "the list waited on the pipe until the test opened it for writing";
    // Earlier tests of a whole run may leave the process holding freed
    // memory (the address sanitizer's quarantine), so the rise is what is
    // bounded: a single bomb read would add 1 GB.
    EXPECT_LT(peakKb - startKb, 64L * 1024) << "KB more at the peak than before the dialog opened";
    std::cerr << "before the dialog " << startKb << " KB, at the peak " << peakKb << " KB\n";
    EXPECT_EQ(window->questionImage, (db + "imgs/small.png").c_str()) << "the dialog took the name typed";
    ASSERT_TRUE(runUntil([&] { return window->questionImageView->getImage(); }));
    EXPECT_EQ(window->questionImageView->getImage()->getWidth(), 24);
}

TEST_F(MediaTest, PreviewsInTheFileDialogPassOverImageBombs) {
    previewImagesBesideBombs("_en");
}

void MediaTest::inTurn(std::vector<step> steps) {
    if (steps.empty()) return;
    const step first = steps.front();
    steps.erase(steps.begin());
    laterSteps.emplace_back(new gui::Later(app(), first.ready, [this, first, steps] {
        first.act();
        inTurn(steps);
    }));
}

void MediaTest::withPreviewsOn(previewingDialog& dialog, const char* listed,
                               const std::function<std::vector<step>()>& then) {
    openChangeImageDialog(window->questionImageView, gui::ModalSeam::when(
        [this, &dialog](FXTopWindow* d) {
            input().focus(d);
            dialog.list = gui::findWidget<FXFileList>(d);
            dialog.name = gui::findFileNameField(d);
        },
        [&dialog, listed](FXTopWindow*) { return dialog.list && dialog.name && listedAt(dialog.list, listed) >= 0; },
        [this, &dialog, listed, then](FXTopWindow*) {
            dialog.list->handle(dialog.list, FXSEL(SEL_COMMAND, FXIconList::ID_SHOW_BIG_ICONS), nullptr);
            dialog.plain = dialog.list->getItemBigIcon(listedAt(dialog.list, listed));
            std::vector<step> steps = previewsTurnedOn(dialog.list);
            for (const step& s : then()) steps.push_back(s);
            inTurn(steps);
        }));
}

std::vector<MediaTest::step> MediaTest::previewsTurnedOn(FXFileList* list) {
    // The open pop-up menu's "View" cascade and its "Preview images" entry.
    auto view = std::make_shared<FXMenuCascade*>(nullptr);
    auto entry = std::make_shared<FXMenuCheck*>(nullptr);
    auto findEntry = [this, view, entry] {
        FXWindow* menu = app()->getModalWindow();
        if (!menu || !menu->isMemberOf(FXMETACLASS(FXMenuPane))) return false;
        for (FXWindow* w = menu->getFirst(); w; w = w->getNext()) {
            if (!w->isMemberOf(FXMETACLASS(FXMenuCascade))) continue;
            for (FXWindow* e = static_cast<FXMenuCascade*>(w)->getMenu()->getFirst(); e; e = e->getNext())
                if (e->isMemberOf(FXMETACLASS(FXMenuCheck)) && e->getSelector() == FXFileList::ID_TOGGLE_IMAGES) {
                    *view = static_cast<FXMenuCascade*>(w);
                    *entry = static_cast<FXMenuCheck*>(e);
                }
        }
        return *entry != nullptr;
    };
    // The pointer onto the cascade, which opens its pane, onto the entry,
    // and a click once the entry has taken the pointer.
    return {
        {[] { return true; },
         [this, list] {
             input().moveTo(list);
             input().pressButton(3);
             input().releaseButton(3);
         }},
        {findEntry, [this, view] {
             if (*view) input().moveTo(*view);
         }},
        {[view] { return *view && (*view)->getMenu()->shown(); }, [this, entry] {
             if (*entry) input().moveTo(*entry);
         }},
        {[entry] { return *entry && ((*entry)->hasFocus() || (*entry)->isActive()); }, [this, entry] {
             if (*entry) input().click(*entry);
         }},
        {[list] { return list->showImages(); }, [] {}},
    };
}

std::vector<MediaTest::step> MediaTest::folderEntered(FXFileList* list, FXTextField* name, const std::string& typed,
                                                      const std::string& folder) {
    return {
        {[] { return true; }, [this, name] { input().click(name); }},
        {[name] { return name->hasFocus(); },
         [this, typed] {
             input().tapKey(KEY_a, CONTROLMASK);
             input().type(typed);
             input().tapKey(KEY_Return);
         }},
        {[list, folder] { return list->getDirectory() == folder.c_str(); }, [] {}},
    };
}

// Large photos, and images at the size limit, each file a few kilobytes, in
// the folder of "Change The Image", whose file list a user turns to big
// icons and previews by real clicks. The previews are decoded off the
// dialog's loop: while the decoding is held, a key typed into the file-name
// field shows, and every image keeps its plain icon. Let go, each image
// shows its preview in the toolkit's proportions, the memory the process
// holds staying within a few images' previews. The folder left and entered
// again, every preview shows again with nothing decoded anew.
TEST_F(MediaTest, PreviewsOfLargeImagesComeWhileTheDialogAnswers) {
    openOnItem();
    setImage(vd_window::ID_SET_QUESTION_IMAGE, outside.write("q.png", pngBytes(app(), 300, 200, FXRGB(200, 30, 30))));
    ASSERT_TRUE(runUntil([&] { return window->questionImageView->shown() && window->questionImageView->getImage(); }));
    settle();
    const struct {
        const char* name;
        std::string bytes;
        int width, height;  // the image's
    } images[] = {
        {"photo.jpg", jpegBytes(4000, 3000), 4000, 3000},
        {"portrait.jpg", jpegBytes(3000, 4000), 3000, 4000},
        {"progressive.jpg", jpegBytes(4096, 4096, true), 4096, 4096},
        {"panorama.png", largePng(16384, 2048), 16384, 2048},
        {"bitmap.bmp", bmpBytes(640, 480), 640, 480},
        {"q.png", "", 300, 200},
    };
    for (const auto& image : images)
        if (!image.bytes.empty()) write_file(db + "imgs/" + image.name, image.bytes);
    const std::string folder = db + "imgs";

    heldDecodes held;
    const long begun = previewDecodesBegun;
    FXFileList* list = nullptr;
    FXTextField* name = nullptr;
    FXIcon* plain = nullptr;  // the big icon of an image not previewed
    bool answered = false, answeredWhileHeld = false;
    int previewedWhileHeld = -1;
    long peakKb = -1, firstVisit = -1, secondVisit = -1;
    auto previews = [&] {
        int shown = 0;
        for (const auto& image : images) {
            const FXint at = listedAt(list, image.name);
            shown += at >= 0 && list->getItemBigIcon(at) != plain;
        }
        return shown;
    };
    const int all = int(sizeof images / sizeof images[0]);
    auto allDecoded = [&] { return previews() == all && previewDecodesEnded == previewDecodesBegun; };
    auto checkSizes = [&] {
        const FXint size = list->getImageSize();
        for (const auto& image : images) {
            FXIcon* icon = list->getItemBigIcon(listedAt(list, image.name));
            const bool wide = image.width > image.height;
            EXPECT_EQ(icon->getWidth(), wide ? size : image.width * size / image.height) << image.name;
            EXPECT_EQ(icon->getHeight(), wide ? image.height * size / image.width : size) << image.name;
        }
    };
    ASSERT_TRUE(resetPeakMemory());
    const long startKb = peakMemoryKb();
    openChangeImageDialog(window->questionImageView, gui::ModalSeam::when(
        [&](FXTopWindow* d) {
            input().focus(d);
            list = gui::findWidget<FXFileList>(d);
            name = gui::findFileNameField(d);
        },
        [&](FXTopWindow*) {
            for (const auto& image : images)
                if (listedAt(list, image.name) < 0) return false;
            return name != nullptr;
        },
        [&](FXTopWindow* d) {
            list->handle(list, FXSEL(SEL_COMMAND, FXIconList::ID_SHOW_BIG_ICONS), nullptr);
            plain = list->getItemBigIcon(listedAt(list, "photo.jpg"));
            std::vector<step> steps = previewsTurnedOn(list);
            const std::vector<step> answering = {
                {[] { return true; }, [&] { input().click(name); }},
                {[&] { return name->hasFocus(); },
                 [&] {
                     input().tapKey(KEY_a, CONTROLMASK);
                     input().type("x");
                 }},
                {[&] { return name->getText() == "x"; },
                 [&] {
                     answered = true;
                     answeredWhileHeld = previewDecodingHeld;
                     previewedWhileHeld = previews();
                     held.letGo();
                 }},
                {allDecoded,
                 [&, d] {
                     peakKb = peakMemoryKb();
                     firstVisit = previewDecodesBegun - begun;
                     checkSizes();
                     gui::saveScreenshot(app(), gui::screenshotFolder() + "large_image_previews.png", d);
                 }},
            };
            steps.insert(steps.end(), answering.begin(), answering.end());
            for (const std::vector<step>& more : {folderEntered(list, name, "..", db.substr(0, db.size() - 1)),
                                                  folderEntered(list, name, "imgs", folder)})
                steps.insert(steps.end(), more.begin(), more.end());
            steps.push_back({allDecoded, [&] {
                                 secondVisit = previewDecodesBegun - begun - firstVisit;
                                 checkSizes();
                                 input().tapKey(KEY_Escape);
                             }});
            inTurn(steps);
        }));
    EXPECT_TRUE(answered) << "the key typed never showed";
    EXPECT_TRUE(answeredWhileHeld) << "the key typed showed only once the decoding was let go";
    EXPECT_EQ(previewedWhileHeld, 0) << "previews shown before any was decoded";
    EXPECT_EQ(firstVisit, all) << "decodes of the folder's images";
    EXPECT_EQ(secondVisit, 0) << "decodes when the folder was entered again";
    // A whole image read would add 48 MB for a photo, 128 MB for the
    // panorama; the progressive JPEG's decoder keeps its coefficients, 32 MB.
    EXPECT_LT(peakKb - startKb, 64L * 1024) << "KB more at the peak than before the dialog opened";
    std::cerr << "before the dialog " << startKb << " KB, at the peak " << peakKb << " KB\n";
}

// What the helper has not begun goes with the folder the dialog leaves and
// with the dialog: the first image's decode held, the user enters another
// folder, whose one image is decoded next, before the rest of the first
// folder. Back in it, the image whose decode went on alone shows its
// preview at once. Closed while a decode is held, the dialog leaves it to
// end for the cache alone.
TEST_F(MediaTest, PreviewsNotBegunGoWithTheirFolderAndDialog) {
    openOnItem();
    setImage(vd_window::ID_SET_QUESTION_IMAGE, outside.write("q.png", pngBytes(app(), 300, 200, FXRGB(200, 30, 30))));
    ASSERT_TRUE(runUntil([&] { return window->questionImageView->shown() && window->questionImageView->getImage(); }));
    settle();
    const char* photos[] = {"photo1.jpg", "photo2.jpg", "photo3.jpg"};
    for (const char* photo : photos) write_file(db + "imgs/" + photo, jpegBytes(4000, 3000));
    ASSERT_EQ(mkdir((db + "imgs/other").c_str(), 0700), 0);
    write_file(db + "imgs/other/other.jpg", jpegBytes(4000, 3000));
    const std::string folder = db + "imgs", other = folder + "/other";

    heldDecodes held;
    const long begun = previewDecodesBegun;
    previewingDialog dialog;
    FXFileList*& list = dialog.list;
    FXTextField*& name = dialog.name;
    long inOther = -1, onReturn = -1;
    int shownOnReturn = -1;
    auto previewed = [&](const char* file) {
        const FXint at = listedAt(list, file);
        return at >= 0 && list->getItemBigIcon(at) != dialog.plain;
    };
    auto decodesBegun = [&](long n) { return [&, n] { return previewDecodesBegun - begun == n; }; };
    withPreviewsOn(dialog, "photo1.jpg", [&] {
        std::vector<step> steps;
        steps.push_back({decodesBegun(1), [] {}});
        for (const step& s : folderEntered(list, name, "other", other)) steps.push_back(s);
        steps.push_back({[&] { return listedAt(list, "other.jpg") >= 0; }, [&] { held.letGo(); }});
        steps.push_back({[&] { return previewed("other.jpg") && previewDecodesEnded == previewDecodesBegun; },
                         [&] {
                             inOther = previewDecodesBegun - begun;
                             held.hold();
                         }});
        for (const step& s : folderEntered(list, name, "..", folder)) steps.push_back(s);
        steps.push_back({[&] { return previewDecodesBegun - begun == inOther + 1; }, [&] {
                             onReturn = previewDecodesBegun - begun;
                             shownOnReturn = 0;
                             for (FXint i = 0; i < list->getNumItems(); i++)
                                 shownOnReturn += list->isItemFile(i) && list->getItemBigIcon(i) != dialog.plain;
                             input().tapKey(KEY_Escape);
                         }});
        return steps;
    });
    EXPECT_EQ(inOther, 2) << "decodes begun: the one held, then the other folder's image before the rest";
    EXPECT_EQ(shownOnReturn, 1) << "previews shown at once on the return: the one decoded alone";
    held.letGo();
    EXPECT_TRUE(runUntil([&] { return previewDecodesEnded == previewDecodesBegun; }))
        << "the decode held when the dialog closed never ended";
    EXPECT_EQ(onReturn, 3);
}

// The mask of the thread of this process called `name`, as /proc shows it
// (bit n-1 standing for signal n); false when no thread has that name.
bool threadMask(const char* name, unsigned long long* mask) {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return false;
    bool found = false;
    while (dirent* task = readdir(tasks)) {
        if (task->d_name[0] == '.') continue;
        const std::string at = std::string("/proc/self/task/") + task->d_name;
        std::string comm = read_file(at + "/comm");
        if (comm != std::string(name) + "\n") continue;
        const std::string status = read_file(at + "/status");
        if (status.find("SigBlk:") == std::string::npos) continue;
        *mask = statusMask(status, "SigBlk:");
        found = true;
        break;
    }
    closedir(tasks);
    return found;
}

// A freeing on the releaser held until the test lets it go; shared with the
// helper, which may outlive a test that failed.
struct heldRelease {
    std::atomic<bool> begun{false};  // the freeing has begun
    latch done;                      // lets it end
};

// Memory handed back whose freeing holds the releaser as `held` says.
class heldFreeing : public releasedMemory {
public:
    explicit heldFreeing(std::shared_ptr<heldRelease> h) : held(std::move(h)) {}
    ~heldFreeing() {
        held->begun = true;
        held->done.wait();
    }

private:
    std::shared_ptr<heldRelease> held;  // what the freeing reports and waits for
};

// A helper that goes on working while the main window waits.
class BusyHelperTest;
struct BusyHelper {
    const char* thread;  // the helper's name, as /proc shows it
    // Sets the helper to work and, while it works, calls atWork from a loop
    // of the window; the helper is let go once the test has ended.
    void (BusyHelperTest::*setToWork)(const std::function<void()>& atWork);
};

void PrintTo(const BusyHelper& helper, std::ostream* os) { *os << helper.thread; }

class BusyHelperTest : public MediaTest, public ::testing::WithParamInterface<BusyHelper> {
public:
    // The releaser, freeing what a search handed back.
    void releaserAtWork(const std::function<void()>& atWork) {
        releaseOnHelper(std::unique_ptr<releasedMemory>(new heldFreeing(release)));
        ASSERT_TRUE(runUntil([&] { return release->begun.load(); })) << "the releaser never began";
        atWork();
    }
    // The previews, decoding a photo of the folder a file dialog shows once
    // the user turned the previews on.
    void previewsAtWork(const std::function<void()>& atWork) {
        setImage(vd_window::ID_SET_QUESTION_IMAGE,
                 outside.write("q.png", pngBytes(app(), 300, 200, FXRGB(200, 30, 30))));
        imageViewer* view = window->questionImageView;
        ASSERT_TRUE(runUntil([view] { return view->shown() && view->getImage(); }));
        settle();
        write_file(db + "imgs/photo.jpg", jpegBytes(4000, 3000));
        const long begun = previewDecodesBegun;
        FXFileList* list = nullptr;
        openChangeImageDialog(window->questionImageView, gui::ModalSeam::when(
            [&](FXTopWindow* d) {
                input().focus(d);
                list = gui::findWidget<FXFileList>(d);
            },
            [&](FXTopWindow*) { return list && listedAt(list, "photo.jpg") >= 0; },
            [&](FXTopWindow*) {
                list->handle(list, FXSEL(SEL_COMMAND, FXIconList::ID_SHOW_BIG_ICONS), nullptr);
                std::vector<step> steps = previewsTurnedOn(list);
                steps.push_back({[&] { return previewDecodesBegun > begun; }, atWork});
                inTurn(steps);
            }));
    }

    ~BusyHelperTest() override { release->done.open(); }

protected:
    std::shared_ptr<heldRelease> release = std::make_shared<heldRelease>();  // the releaser's freeing
    heldDecodes decodes;  // holds the previews' decodes until the test ends
};

// A termination signal sent while a helper works reaches the main window's
// loop and ends the program as Exit does, the folder released. The kernel
// hands a signal sent to the process to any thread that does not block it,
// so the helper must block it, and the other asynchronous signals; the
// faults its own code may raise stay open, for the fatal-error log.
TEST_P(BusyHelperTest, ATerminationSignalWhileItWorksEndsTheProgram) {
    const BusyHelper& helper = GetParam();
    openOnItem();
    bool working = false;
    (this->*helper.setToWork)([&] {
        unsigned long long mask = 0;
        working = threadMask(helper.thread, &mask);
        for (const helperSignal& s : helperSignals)
            EXPECT_EQ(maskHas(mask, s.signal), s.blocked)
                << helper.thread << " " << strsignal(s.signal) << (s.blocked ? " open" : " blocked");
        kill(getpid(), SIGTERM);
    });
    EXPECT_TRUE(working) << "no thread called " << helper.thread << " at work";
    // The close ends the event loop it ran in, so look again once it has.
    runUntil([&] { return windowGone; });
    EXPECT_TRUE(windowGone) << "the signal did not end the program";
    EXPECT_NE(access((db + "lockfile").c_str(), F_OK), 0) << "the folder is still locked";
}

const BusyHelper busyHelpers[] = {
    {"releaser", &BusyHelperTest::releaserAtWork},
    {"previews", &BusyHelperTest::previewsAtWork},
};
INSTANTIATE_TEST_SUITE_P(Helpers, BusyHelperTest, ::testing::ValuesIn(busyHelpers),
                         [](const ::testing::TestParamInfo<BusyHelper>& info) {
                             return std::string(info.param.thread);
                         });

// A folder typed with a final '/' is the folder typed without: its images
// show their previews all the same.
TEST_F(MediaTest, PreviewsShowInAFolderTypedWithAFinalSlash) {
    openOnItem();
    setImage(vd_window::ID_SET_QUESTION_IMAGE, outside.write("q.png", pngBytes(app(), 300, 200, FXRGB(200, 30, 30))));
    ASSERT_TRUE(runUntil([&] { return window->questionImageView->shown() && window->questionImageView->getImage(); }));
    settle();
    const std::string photos = db + "imgs/photos";
    ASSERT_EQ(mkdir(photos.c_str(), 0700), 0);
    const char* names[] = {"one.png", "two.png", "three.png"};
    for (const char* photo : names) write_file(photos + "/" + photo, pngBytes(app(), 200, 100, FXRGB(20, 90, 220)));

    previewingDialog dialog;
    int previewed = -1;
    std::string shownIn;  // the folder the list showed then
    auto previews = [&] {
        int shown = 0;
        for (const char* photo : names) {
            const FXint at = listedAt(dialog.list, photo);
            shown += at >= 0 && dialog.list->getItemBigIcon(at) != dialog.plain;
        }
        return shown;
    };
    withPreviewsOn(dialog, "q.png", [&] {
        return std::vector<step>{
            {[] { return true; }, [&] { input().click(dialog.name); }},
            {[&] { return dialog.name->hasFocus(); },
             [&] {
                 input().tapKey(KEY_a, CONTROLMASK);
                 input().type(photos + "/");
                 input().tapKey(KEY_Return);
             }},
            {[&] { return previews() == 3; },
             [&] {
                 previewed = previews();
                 shownIn = dialog.list->getDirectory().text();
                 input().tapKey(KEY_Escape);
             }},
        };
    });
    EXPECT_EQ(previewed, 3) << "previews shown in " << shownIn;
}

class MediaPolishTest : public MediaTest {
protected:
    std::string settings() const override { return "[SETTINGS]\nlanguage=2\nwidth=760\nheight=480\nx=0\ny=0\n"; }
};

TEST_F(MediaPolishTest, ChangeTheImageFromTheViewsMenu) {
    changeBothImages("_pl");
}

TEST_F(MediaPolishTest, PreviewsInTheFileDialogPassOverImageBombs) {
    previewImagesBesideBombs("_pl");
}

TEST_F(MediaPolishTest, ItemWithImagesScreenshot) {
    openOnItem();
    std::string q = outside.write("q.png", pngBytes(app(), 300, 200, FXRGB(200, 30, 30)));
    std::string a = outside.write("a.png", pngBytes(app(), 120, 80, FXRGB(20, 90, 220)));
    setImage(vd_window::ID_SET_QUESTION_IMAGE, q);
    setImage(vd_window::ID_SET_ANSWER_IMAGE, a);
    settle();
    screenshot("item_with_images_pl", window);
    // The images dialog shows both paths.
    modals().arm(gui::ModalSeam::screenshot(gui::screenshotFolder() + "images_dialog_pl.png",
                                            gui::ModalSeam::send(FXDialogBox::ID_ACCEPT)));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_IMAGES_DIALOG), nullptr);
    EXPECT_EQ(modals().shown()[0].caption, "Obrazki");
    EXPECT_EQ(window->questionImage, (db + "imgs/q.png").c_str());
}

}  // namespace
