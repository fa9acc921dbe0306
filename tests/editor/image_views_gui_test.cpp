// The image views and the full-size image window on the screen, with image
// files the test makes: PNG and JPEG shown at their size, a 10,000 x 10,000
// image scaled to the screen, damaged, hostile and missing files opening
// nothing but a beep; the view's menu reaches the main window.
#include "editor/cat_img_viewer.h"
#include "editor/image_view_window.h"
#include "editor/image_viewer.h"
#include "editor_gui_fixture.h"
#include "framework/image_files.h"
#include "framework/language.h"
#include "framework/main_window_ids.h"

#include <fxkeys.h>

namespace {

using editor_test::Recorder;

// The main window's side: image files read as the program reads them.
struct FileLoader : imageLoader {
    FXApp* app;
    std::vector<FXString> asked;
    explicit FileLoader(FXApp* a) : app(a) {}
    FXImage* loadImage(const FXString& path) override {
        asked.push_back(path);
        return loadImageFile(app, path, FXRGB(255, 255, 255));
    }
};

class ImageViews : public gui::GuiTest {
protected:
    std::string file(const char* name) { return gui().folder().file(name); }

    // Opens the window for path and closes it by the answer; gives its
    // result and, through the pointers, its size and the image's.
    FXint openAndClose(const std::string& path, gui::ModalSeam::Answer answer, FXint* w = nullptr,
                       FXint* h = nullptr, FXImage** shown = nullptr, const char* screenshotName = nullptr) {
        FileLoader loader(app());
        imageViewWindow window(app(), path.c_str(), &loader);
        if (w) *w = window.getWidth();
        if (h) *h = window.getHeight();
        if (shown) *shown = window.imageView->getImage();
        if (shown && *shown) {
            EXPECT_EQ((*shown)->getWidth(), window.getWidth());
            EXPECT_EQ((*shown)->getHeight(), window.getHeight());
        }
        EXPECT_EQ(window.getTitle(), path.c_str());
        if (screenshotName)
            answer = gui::ModalSeam::screenshot(gui::screenshotFolder() + screenshotName + ".png", answer);
        modals().arm(answer);
        FXint result = window.execute(PLACEMENT_SCREEN);
        if (shown) *shown = nullptr;  // gone with the window
        runUntilIdle();  // what the closing click left behind goes to no later window
        return result;
    }

    // Closed as the window manager closes it.
    static void closeWindow(FXTopWindow* d) { d->handle(d, FXSEL(SEL_CLOSE, 0), nullptr); }

    gui::ModalSeam::Answer clickImage(unsigned button) {
        return [this, button](FXTopWindow* d) {
            input().focus(d);
            input().click(static_cast<imageViewWindow*>(d)->imageView, button);
        };
    }
};

TEST_F(ImageViews, PngAndJpegOpenAtTheirSizeAndCloseOnAClickOrKey) {
    ASSERT_TRUE(editor_test::writeGradient(app(), file("small.png"), 320, 200, false));
    ASSERT_TRUE(editor_test::writeGradient(app(), file("photo.JPG"), 400, 300, true));
    // A JPEG under a PNG name still loads, by its first bytes.
    ASSERT_TRUE(editor_test::writeGradient(app(), file("misnamed.png"), 64, 48, true));
    FXint w = 0, h = 0;
    FXImage* image = nullptr;
    EXPECT_EQ(openAndClose(file("small.png"), clickImage(1), &w, &h, &image, "image_window_png"), 1);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(openAndClose(file("photo.JPG"), clickImage(2), &w, &h, &image, "image_window_jpeg"), 1);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    EXPECT_EQ(openAndClose(file("misnamed.png"),
                           [this](FXTopWindow* d) {
                               input().focus(d);
                               input().tapKey(KEY_space);
                           },
                           &w, &h, &image),
              1);
    EXPECT_EQ(w, 64);
}

TEST_F(ImageViews, LargeImagesAreScaledToTheScreenWhenFittingIsOn) {
    FXWindow* root = app()->getRootWindow();
    ASSERT_EQ(root->getWidth(), 1280) << "the tests run on a 1280x1024 screen";
    ASSERT_EQ(root->getHeight(), 1024);
    ASSERT_TRUE(editor_test::writeGradient(app(), file("wide.png"), 3000, 2000, false));
    FXint w = 0, h = 0;
    FXImage* image = nullptr;
    EXPECT_EQ(openAndClose(file("wide.png"), closeWindow, &w, &h, &image), 1);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 853);

    // Turning fitting off from the menu closes the window with 2; it then
    // opens at the screen's size and scrolls the image at its own size.
    EXPECT_EQ(openAndClose(file("wide.png"),
                           [](FXTopWindow* d) {
                               d->handle(d, FXSEL(SEL_COMMAND, imageViewWindow::ID_FIT), nullptr);
                           }),
              2);
    EXPECT_FALSE(fitImagesToScreen(app()));
    FileLoader loader(app());
    {
        imageViewWindow window(app(), file("wide.png").c_str(), &loader);
        EXPECT_EQ(window.getWidth(), 1280);
        EXPECT_EQ(window.getHeight(), 964);
        EXPECT_EQ(window.imageView->getImage()->getWidth(), 3000);
    }
    app()->reg().writeBoolEntry("Image Window", "fit_to_window", true);

    // An image at the size limit, 8192 x 4096 pixels (128 MB once read),
    // fits into 1280 x 640.
    ASSERT_TRUE(editor_test::writeLargePng(file("huge.png"), 8192, 4096, 4096));
    EXPECT_EQ(openAndClose(file("huge.png"), closeWindow, &w, &h, &image, "image_window_huge"), 1);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 640);
}

TEST_F(ImageViews, DamagedHostileAndMissingFilesOpenNothingAndBeep) {
    ASSERT_TRUE(editor_test::writeGradient(app(), file("good.jpg"), 200, 100, true));
    std::string jpeg = read_file(file("good.jpg"));
    write_file(file("truncated.jpg"), jpeg.substr(0, jpeg.size() / 3));
    write_file(file("garbage.png"), std::string("\x89PNG\r\n\x1a\n", 8) + std::string(500, '\x7f'));
    // Declares 65537 x 65537 pixels: the toolkit's reader would overrun its buffer.
    ASSERT_TRUE(editor_test::writeLargePng(file("hostile.png"), 65537, 65537, 3));
    // A whole image one row beyond the size limit, more than any view can use.
    ASSERT_TRUE(editor_test::writeLargePng(file("beyond.png"), 8192, 4097, 4097));
    for (const char* name : {"truncated.jpg", "garbage.png", "hostile.png", "beyond.png", "missing.png"}) {
        gui::BellCounter bells(app());
        FileLoader loader(app());
        imageViewWindow window(app(), file(name).c_str(), &loader);
        EXPECT_EQ(window.imageView->getImage(), nullptr) << name;
        EXPECT_EQ(window.execute(PLACEMENT_SCREEN), 1) << name;
        EXPECT_FALSE(window.shown()) << name;
        EXPECT_EQ(bells.count(), 1) << name;
    }
    EXPECT_TRUE(modals().shown().empty());
}

TEST_F(ImageViews, ItemViewMenuAndPositionReachTheMainWindow) {
    Recorder mainWindow;
    FXMainWindow* window = new FXMainWindow(app(), "Item", nullptr, nullptr, DECOR_ALL, 0, 0, 600, 300);
    FXHorizontalFrame* pane = new FXHorizontalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    imageViewer* question = new imageViewer(pane, 1, true, &mainWindow, 0, LAYOUT_FILL_Y | LAYOUT_FIX_WIDTH, 0, 0, 250);
    imageViewer* answer = new imageViewer(pane, 3, false, &mainWindow, 0, LAYOUT_FILL_Y | LAYOUT_FIX_WIDTH, 0, 0, 250);
    catImgViewer* category = new catImgViewer(pane, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    EXPECT_FALSE(question->canFocus());
    EXPECT_FALSE(category->canFocus());
    ASSERT_TRUE(editor_test::writeGradient(app(), file("q.png"), 200, 150, false));
    FileLoader loader(app());
    FXImage* questionImage = loader.loadImage(file("q.png").c_str());
    question->setImage(questionImage);
    window->create();
    window->show(PLACEMENT_SCREEN);
    settle();
    screenshot("image_views", window);

    // The position entries: the main window learns the question view's new place.
    std::vector<FXMenuRadio*> radios;
    editor_test::collect(question->positionMenu, radios);
    ASSERT_EQ(radios.size(), 3u);
    // What the "Bottom" entry sends when the user releases the button on it.
    radios[2]->getTarget()->handle(radios[2], FXSEL(SEL_COMMAND, radios[2]->getSelector()), (void*)1);
    ASSERT_FALSE(mainWindow.got.empty());
    EXPECT_EQ(mainWindow.got.back().type, (FXuint)SEL_UPDATE);
    EXPECT_EQ(mainWindow.got.back().id, (FXuint)mainWindowIds::ID_QUESTION_IMAGE_POS);
    EXPECT_EQ(mainWindow.got.back().number, 3);
    EXPECT_EQ(question->position, 3);

    // Change and Remove go to the main window under its ids.
    mainWindow.got.clear();
    std::vector<FXMenuCommand*> commands;
    editor_test::collect(answer->popupMenu, commands);
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0]->getText(), "Change The Image");
    EXPECT_EQ(commands[0]->getSelector(), (FXSelector)mainWindowIds::ID_CHANGE_IMAGE);
    EXPECT_EQ(commands[1]->getSelector(), (FXSelector)mainWindowIds::ID_DISCARD_IMAGE);
    EXPECT_EQ(commands[0]->getTarget(), &mainWindow);
    std::vector<FXMenuCascade*> cascades;
    editor_test::collect(answer->popupMenu, cascades);
    ASSERT_EQ(cascades.size(), 1u);
    EXPECT_EQ(cascades[0]->getText(), "Answers Image Position");
    delete window;
    delete questionImage;
}

// Pictures of the menus of both image views and of the full-size window in
// both languages, popped up as a right click pops them up, for looking at.
TEST_F(ImageViews, MenuScreenshots) {
    ASSERT_TRUE(editor_test::writeGradient(app(), file("q.png"), 300, 200, false));
    FileLoader loader(app());
    for (int language : {1, 2}) {
        interfaceLanguage = language;
        std::string suffix = language == 2 ? "_pl.png" : "_en.png";
        FXMainWindow* window = new FXMainWindow(app(), "Item", nullptr, nullptr, DECOR_ALL, 0, 0, 500, 300);
        imageViewer* view = new imageViewer(window, 2, language == 1, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        window->create();
        window->show(PLACEMENT_SCREEN);
        settle();
        view->popupMenu->create();
        view->popupMenu->popup(nullptr, window->getX() + 40, window->getY() + 40);
        std::vector<FXMenuCascade*> cascades;
        editor_test::collect(view->popupMenu, cascades);
        ASSERT_EQ(cascades.size(), 1u);
        FXint x = view->popupMenu->getX() + view->popupMenu->getWidth(), y = cascades[0]->getY() + view->popupMenu->getY();
        view->positionMenu->popup(nullptr, x, y);
        settle();
        EXPECT_TRUE(gui::saveScreenshot(app(), gui::screenshotFolder() + "image_view_menu" + suffix));
        view->positionMenu->popdown();
        view->popupMenu->popdown();
        delete window;

        imageViewWindow full(app(), file("q.png").c_str(), &loader);
        full.create();
        full.show(PLACEMENT_SCREEN);
        settle();
        full.menu->create();
        full.menu->popup(nullptr, full.getX() + 20, full.getY() + 20);
        settle();
        EXPECT_TRUE(gui::saveScreenshot(app(), gui::screenshotFolder() + "image_window_menu" + suffix));
        full.menu->popdown();
    }
}

}  // namespace
