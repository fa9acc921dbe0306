// An image downloaded by the image command: a download killed part way
// leaves no part of an image in the image folder, and the same address given
// again in the next run of the program brings the whole image under its own
// name, taking over the temporary the killed run left.
#include "editor/image_viewer.h"
#include "gui/find_widget.h"
#include "killed_writes.h"
#include "main_window_fixture.h"
#include "netclient/http_get.h"
#include "server/http_server.h"
#include "temp_dir.h"

#include <FXPNGImage.h>
#include <fxkeys.h>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include "image_writers.h"

namespace {

// Name the database folder and the server's port for the child run.
const char* const kFolder = "TESSAVORAN_TEST_DOWNLOAD_FOLDER";
const char* const kPort = "TESSAVORAN_TEST_DOWNLOAD_PORT";
// The image's address, on the loopback server.
const char* const kAddress = "http://127.0.0.1/pictures/photo.png";

class ImageDownloadTest : public MainWindowTest {
protected:
    void TearDown() override {
        set_http_port(0);
        server.reset();
        MainWindowTest::TearDown();
    }

    // A PNG of noise, so that it stays large once compressed.
    std::string noisyPng() {
        FXPNGImage image(app(), nullptr, IMAGE_OWNED, 120, 90);
        unsigned seed = 7;
        for (int i = 0; i < 120 * 90; i++) {
            seed = seed * 1103515245u + 12345u;
            image.getData()[i] = FXRGB(seed >> 8, seed >> 16, seed >> 24);
        }
        return savedBytes([&](FXStream& stream) { image.savePixels(stream); });
    }

    // The shown item in edit mode, where its images are set.
    void openOnItem(const std::string& folder) {
        openWindow(folder);
        window->editItem(elem_list);
        settle();
    }

    // The image command as a user gives it: a click on the edit bar's Images
    // button, and in its dialog the address typed into the question's field
    // and Enter.
    void downloadByKeys(const std::string& address) {
        FXButton* button = gui::findButton(window, vd_window::ID_IMAGES_DIALOG);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(runUntil([&] { return button->shown() && button->isEnabled(); }));
        FXTextField* field = nullptr;
        modals().arm(gui::ModalSeam::when(
            [&](FXTopWindow* d) {
                field = gui::findWidget<FXTextField>(d);
                input().focus(d);
                if (field) input().click(field);
            },
            [&](FXTopWindow*) { return field && field->hasFocus(); },
            [&](FXTopWindow*) {
                input().tapKey(KEY_a, CONTROLMASK);
                input().type(address);
                input().tapKey(KEY_Return);
            }));
        input().focus(window);
        input().click(button);
        ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
        runUntilIdle();
    }

    std::unique_ptr<HttpServer> server;
};

TEST_F(ImageDownloadTest, ADownloadKilledPartWayLeavesNoPartOfAnImage) {
    server.reset(new HttpServer());
    const std::string body = noisyPng();
    ASSERT_GT(body.size(), 8192u);
    server->route("/pictures/photo.png", HttpServer::reply("200 OK", "Content-Type: image/png\r\n", body));
    const std::string folder = makeSample();
    const std::string images = folder + "imgs";

    EXPECT_EQ(gui::runTestsInChild("ImageDownloadTest.KilledRun", {{kFolder, folder}, {kPort, std::to_string(server->port())}}),
              128 + SIGXFSZ);
    ASSERT_EQ(server->requests().size(), 1u) << "the killed run asked for the image";
    const std::set<std::string> left = names_in(images);
    EXPECT_EQ(left.count("photo.png"), 0u) << "a part of the image under its name";
    EXPECT_EQ(left.size(), 1u) << "the download's temporary";

    set_http_port(server->port());
    openOnItem(folder);
    downloadByKeys(kAddress);
    EXPECT_EQ(std::string(window->questionImage.text()), folder + "imgs/photo.png");
    EXPECT_EQ(names_in(images), std::set<std::string>{"photo.png"});
    EXPECT_TRUE(read_file(images + "/photo.png") == body);
    ASSERT_TRUE(runUntil([&] { return window->questionImageView->shown() && window->questionImageView->getImage(); }));
    EXPECT_EQ(window->questionImageView->getImage()->getWidth(), 120);
}

// The killed run: the program started on the folder, the image command
// given, and the program killed once the image has come part way.
TEST_F(ImageDownloadTest, KilledRun) {
    const char* folder = getenv(kFolder);
    if (!folder) GTEST_SKIP() << "run by ImageDownloadTest.ADownloadKilledPartWayLeavesNoPartOfAnImage";
    set_http_port(atoi(getenv(kPort)));
    openOnItem(folder);
    // Bodies are written 512 bytes at a time: the kill comes with the fifth piece.
    killWhenAFileGrowsPast(2048);
    downloadByKeys(kAddress);
    ADD_FAILURE() << "the download was not killed";
}

}  // namespace
