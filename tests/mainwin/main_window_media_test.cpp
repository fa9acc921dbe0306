// Images and sounds in the real main window: an image attached from a file
// is copied into the database folder (and reused), one from the loopback
// HTTP server is downloaded under its decoded name kept inside the image
// folder; an https address is never fetched in the clear; images are shown,
// viewed full size and removed with the stale file offered for deletion; a
// sound reaches a stand-in player on PATH as one argument.
#include "editor/cat_img_viewer.h"
#include "editor/image_viewer.h"
#include "editor/img_delete_dialog.h"
#include "main_window_fixture.h"
#include "netclient/connection.h"
#include "netclient/http_get.h"
#include "server/http_server.h"
#include "temp_dir.h"

#include <FXPNGImage.h>
#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include "process_state.h"

namespace {

// A small PNG of w x h pixels.
std::string pngBytes(FXApp* app, int w, int h, FXColor colour) {
    FXPNGImage image(app, nullptr, IMAGE_OWNED, w, h);
    for (int i = 0; i < w * h; i++) image.getData()[i] = colour;
    FXMemoryStream stream;
    stream.open(FXStreamSave, nullptr);
    image.savePixels(stream);
    FXuchar* data = nullptr;
    FXuval size = 0;
    stream.takeBuffer(data, size);
    std::string bytes(reinterpret_cast<char*>(data), size_t(stream.position()));
    FXFREE(&data);
    return bytes;
}

class MediaTest : public MainWindowTest {
protected:
    void TearDown() override {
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
    runFor(200);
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
    currentElem = elem_list;
    window->setScreenMode(SCREEN_REVIEW);
    window->showQuestion("Listen<snd>-odd name.wav</snd>", 0);
    EXPECT_EQ(window->questionArea->getText(), "Listen");
    EXPECT_EQ(window->questionSound, (db + "-odd name.wav").c_str());
    auto lines = [&] {
        std::string text = read_file(record);
        return size_t(std::count(text.begin(), text.end(), '\n'));
    };
    EXPECT_TRUE(runUntil([&] { return lines() == 1; }));
    runFor(100);
    EXPECT_TRUE(window->questionSoundButton->shown());
    window->handle(window->questionSoundButton, FXSEL(SEL_COMMAND, vd_window::ID_PLAY_QUESTION_SOUND), nullptr);
    EXPECT_TRUE(runUntil([&] { return lines() == 2; }));
    EXPECT_EQ(read_file(record), db + "-odd name.wav|\n" + db + "-odd name.wav|\n");

    // A sound chosen from outside is copied into the sound folder, and reused.
    std::string outsideSound = outside.write("-x y.wav", "RIFFdata");
    window->setAnswerSound(outsideSound.c_str());
    EXPECT_EQ(window->answerSound, (db + "snds/-x y.wav").c_str());
    window->setAnswerSound(outsideSound.c_str());
    EXPECT_NE(access((db + "snds/-x y_0.wav").c_str(), F_OK), 0);
    // "<snd>" without "</snd>" leaves the text and sets no sound.
    window->showQuestion("Broken<snd>x.wav", 0);
    EXPECT_EQ(window->questionArea->getText(), "Broken<snd>x.wav");
    EXPECT_TRUE(window->questionSound.empty());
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

class MediaPolishTest : public MediaTest {
protected:
    std::string settings() const override { return "[SETTINGS]\nlanguage=2\nwidth=760\nheight=480\nx=0\ny=0\n"; }
};

TEST_F(MediaPolishTest, ItemWithImagesScreenshot) {
    openOnItem();
    std::string q = outside.write("q.png", pngBytes(app(), 300, 200, FXRGB(200, 30, 30)));
    std::string a = outside.write("a.png", pngBytes(app(), 120, 80, FXRGB(20, 90, 220)));
    setImage(vd_window::ID_SET_QUESTION_IMAGE, q);
    setImage(vd_window::ID_SET_ANSWER_IMAGE, a);
    settle();
    runFor(200);
    screenshot("item_with_images_pl", window);
    // The images dialog shows both paths.
    modals().arm(gui::ModalSeam::screenshot(gui::screenshotFolder() + "images_dialog_pl.png",
                                            gui::ModalSeam::send(FXDialogBox::ID_ACCEPT)));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_IMAGES_DIALOG), nullptr);
    EXPECT_EQ(modals().shown()[0].caption, "Obrazki");
    EXPECT_EQ(window->questionImage, (db + "imgs/q.png").c_str());
}

}  // namespace
