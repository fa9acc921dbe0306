// The media pickers on the screen with a stand-in main window that writes
// down what reaches it: every way of closing applies both fields, picked and
// cleared images reach the main window at once, sounds only on closing, the
// disabled answer row, category images stored relative to the database
// folder, and the stale image question's three answers.
#include "editor/cat_img_dialog.h"
#include "editor/img_delete_dialog.h"
#include "editor/img_dialog.h"
#include "editor/snd_dialog.h"
#include "editor_gui_fixture.h"
#include "engine/categories.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "framework/app.h"
#include "framework/image_files.h"
#include "framework/language.h"
#include "gui/fake_main_window.h"

#include <cstring>
#include <fxkeys.h>

namespace {

// The stand-in main window, recording the paths of the image messages and
// the sounds set, and loading images from files as the program does.
struct MediaMainWindow : public fakeMainWindow {
    struct Sent {
        FXSelector id;
        std::string path;
    };
    std::vector<Sent> images;   // ID_SET_(CATEGORY_)QUESTION/ANSWER_IMAGE, in order
    std::vector<std::string> soundsSet;  // "q:path" / "a:path" of setQuestionSound / setAnswerSound
    std::string replaceWith;  // when set, the category-image handler hands this path back, as a download does

    explicit MediaMainWindow(FXApp* a) : fakeMainWindow(a) {}
    long handle(FXObject* sender, FXSelector sel, void* ptr) override {
        FXSelector id = FXSELID(sel);
        if (FXSELTYPE(sel) == SEL_COMMAND && id >= mainWindowIds::ID_SET_QUESTION_IMAGE &&
            id <= mainWindowIds::ID_SET_CATEGORY_ANSWER_IMAGE && id != mainWindowIds::ID_DROP_IMAGE) {
            FXString* path = static_cast<FXString*>(ptr);
            images.push_back({id, path->text()});
            if (!replaceWith.empty() && id >= mainWindowIds::ID_SET_CATEGORY_QUESTION_IMAGE && !path->empty())
                *path = replaceWith.c_str();
        }
        return fakeMainWindow::handle(sender, sel, ptr);
    }
    void setQuestionSound(const FXString& p) override { soundsSet.push_back(std::string("q:") + p.text()); }
    void setAnswerSound(const FXString& p) override { soundsSet.push_back(std::string("a:") + p.text()); }
    FXImage* loadImage(const FXString& path) override {
        calls.push_back("loadImage");
        return loadImageFile(getApp(), path, FXRGB(255, 255, 255));
    }
};

class MediaPickers : public gui::GuiTest {
protected:
    MediaMainWindow* main = nullptr;

    void SetUp() override {
        gui::GuiTest::SetUp();
        engine_reset();
        strcpy(path_to_data_dir, db.slashed().c_str());
        create_root_cat();
        main = new MediaMainWindow(app());
        main->create();
        main->show(PLACEMENT_SCREEN);
    }
    void TearDown() override {
        delete main;
        engine_reset();
        interfaceLanguage = 0;
        gui::GuiTest::TearDown();
    }

    // An answer that chooses this file in the picker's file dialog.
    static gui::ModalSeam::Answer chooseFile(const std::string& path) {
        return [path](FXTopWindow* d) {
            static_cast<FXFileDialog*>(d)->setFilename(path.c_str());
            d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        };
    }
    // An answer that sends the picker one of its own commands and goes on
    // with the next armed answer for the picker.
    static gui::ModalSeam::Answer command(FXSelector id) { return gui::ModalSeam::send(id); }

    static FXTextField* field(mediaPicker* d, int index) {
        std::vector<FXTextField*> fields;
        editor_test::collect(d, fields);
        return fields.at(index);
    }

    TempDir db;      // the database folder
    TempDir outside; // files from elsewhere
};

// The ways out of a picker: each applies both fields, the answer's first.
TEST_F(MediaPickers, EveryWayOutAppliesBothFieldsAnswerFirst) {
    struct Way {
        const char* name;
        gui::ModalSeam::Answer answer;
    };
    const Way ways[] = {
        {"OK", gui::ModalSeam::send(FXDialogBox::ID_ACCEPT)},
        {"Escape", gui::ModalSeam::key(KEY_Escape)},
        {"window manager", [](FXTopWindow* d) { d->handle(d, FXSEL(SEL_CLOSE, 0), nullptr); }},
        {"Enter in a field",
         [](FXTopWindow* d) {
             FXTextField* f = field(static_cast<mediaPicker*>(d), 0);
             f->getTarget()->handle(f, FXSEL(SEL_COMMAND, f->getSelector()), (void*)"");
         }},
        {"Cancel chore", gui::ModalSeam::send(FXDialogBox::ID_CANCEL)},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        main->images.clear();
        imgDialog dialog(main, "/x/q.png", "/x/a.png", false);
        modals().arm(way.answer);
        EXPECT_EQ(dialog.execute(), 1u);
        ASSERT_EQ(main->images.size(), 2u);
        EXPECT_EQ(main->images[0].id, FXSelector(mainWindowIds::ID_SET_ANSWER_IMAGE));
        EXPECT_EQ(main->images[0].path, "/x/a.png");
        EXPECT_EQ(main->images[1].id, FXSelector(mainWindowIds::ID_SET_QUESTION_IMAGE));
        EXPECT_EQ(main->images[1].path, "/x/q.png");
    }
    // Sounds: the question's first, through the main window's operations.
    sndDialog sounds(main, "/s/q.wav", "", false);
    modals().arm(gui::ModalSeam::key(KEY_Escape));
    sounds.execute();
    EXPECT_EQ(main->soundsSet, (std::vector<std::string>{"q:/s/q.wav", "a:"}));
}

// A picked image reaches the main window at once and moves the start folder
// option; a path typed afterwards is what closing applies. Clear sends an
// empty path at once for images, while a cleared sound waits for closing.
TEST_F(MediaPickers, PickAndClearApplyImagesAtOnceSoundsOnClosing) {
    std::string picked = outside.write("photo.png", "not really");
    imgDialog dialog(main, "", "/x/a.png", false);
    modals().arm(command(mediaPicker::ID_PICK_QUESTION));
    modals().arm(chooseFile(picked));
    modals().arm([&](FXTopWindow* d) {
        ASSERT_EQ(main->images.size(), 1u);  // before OK
        EXPECT_EQ(main->images[0].id, FXSelector(mainWindowIds::ID_SET_QUESTION_IMAGE));
        EXPECT_EQ(main->images[0].path, picked);
        EXPECT_EQ(field(static_cast<mediaPicker*>(d), 0)->getText(), picked.c_str());
        d->handle(d, FXSEL(SEL_COMMAND, mediaPicker::ID_CLEAR_ANSWER), nullptr);
        ASSERT_EQ(main->images.size(), 2u);
        EXPECT_EQ(main->images[1].id, FXSelector(mainWindowIds::ID_SET_ANSWER_IMAGE));
        EXPECT_EQ(main->images[1].path, "");
        field(static_cast<mediaPicker*>(d), 0)->setText("/typed/later.png");
        d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    dialog.execute();
    EXPECT_EQ(modals().shown().at(1).caption, "Select an image for the question area");
    EXPECT_EQ(theApp->default_image_directory, outside.path().c_str());
    ASSERT_EQ(main->images.size(), 4u);
    EXPECT_EQ(main->images[2].path, "");
    EXPECT_EQ(main->images[3].path, "/typed/later.png");
    FXString q, a;
    dialog.getQImg(q);
    dialog.getAImg(a);
    EXPECT_EQ(q, "/typed/later.png");
    EXPECT_EQ(a, "");

    std::string sound = outside.write("-odd name.wav", "RIFF");
    sndDialog sounds(main, "/s/q.wav", "", false);
    modals().arm(command(mediaPicker::ID_PICK_ANSWER));
    modals().arm(chooseFile(sound));
    modals().arm([&](FXTopWindow* d) {
        EXPECT_EQ(main->answerSound, sound.c_str());  // written at once
        d->handle(d, FXSEL(SEL_COMMAND, mediaPicker::ID_CLEAR_QUESTION), nullptr);
        EXPECT_TRUE(main->soundsSet.empty());
        EXPECT_TRUE(field(static_cast<mediaPicker*>(d), 0)->getText().empty());
        d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    sounds.execute();
    EXPECT_EQ(modals().shown().at(4).caption, "Select a sound file for the answer");
    EXPECT_EQ(theApp->default_sound_directory, outside.path().c_str());
    EXPECT_EQ(main->soundsSet, (std::vector<std::string>{"q:", "a:" + sound}));
}

// The Clear buttons follow their fields; with noAnswer the answer row stays
// disabled, and OK still sends its unchanged path.
TEST_F(MediaPickers, ClearButtonsAndDisabledAnswerRow) {
    imgDialog dialog(main, "", "/x/a.png", true);
    modals().arm([&](FXTopWindow* d) {
        FXButton* clearQ = gui::findButton(d, mediaPicker::ID_CLEAR_QUESTION);
        FXButton* clearA = gui::findButton(d, mediaPicker::ID_CLEAR_ANSWER);
        FXButton* pickA = gui::findButton(d, mediaPicker::ID_PICK_ANSWER);
        d->forceRefresh();
        d->getApp()->refresh();
        EXPECT_FALSE(clearQ->isEnabled());
        EXPECT_FALSE(clearA->isEnabled());  // holds a path, but the row is disabled
        EXPECT_FALSE(pickA->isEnabled());
        EXPECT_FALSE(field(static_cast<mediaPicker*>(d), 1)->isEnabled());
        field(static_cast<mediaPicker*>(d), 0)->setText("x");
        clearQ->getTarget()->handle(clearQ, FXSEL(SEL_UPDATE, clearQ->getSelector()), nullptr);
        EXPECT_TRUE(clearQ->isEnabled());
        d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    dialog.execute();
    ASSERT_EQ(main->images.size(), 2u);
    EXPECT_EQ(main->images[0].path, "/x/a.png");
    EXPECT_EQ(main->images[1].path, "x");
}

// Category images: shown absolute, stored relative when inside the database
// folder and whole when outside, the change recorded; a downloaded file the
// main window hands back is what the category keeps.
TEST_F(MediaPickers, CategoryImagesStoredRelativeInsideTheFolder) {
    category* root = get_cat(0);
    root->qimg = xstrdup("imgs/old.png");
    time_t before = mark_db_modified(1);
    catImgDialog dialog(main, 0);
    modals().arm([&](FXTopWindow* d) {
        EXPECT_EQ(field(static_cast<mediaPicker*>(d), 0)->getText(), (db.slashed() + "imgs/old.png").c_str());
        field(static_cast<mediaPicker*>(d), 0)->setText((db.slashed() + "imgs/new.png").c_str());
        field(static_cast<mediaPicker*>(d), 1)->setText("/elsewhere/a.png");
        d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    EXPECT_EQ(dialog.execute(), 1u);
    EXPECT_STREQ(root->qimg, "imgs/new.png");
    EXPECT_STREQ(root->aimg, "/elsewhere/a.png");
    EXPECT_NE(mark_db_modified(0), before);
    ASSERT_EQ(main->images.size(), 2u);
    EXPECT_EQ(main->images[0].id, FXSelector(mainWindowIds::ID_SET_CATEGORY_ANSWER_IMAGE));
    EXPECT_EQ(main->images[1].id, FXSelector(mainWindowIds::ID_SET_CATEGORY_QUESTION_IMAGE));

    main->replaceWith = db.slashed() + "imgs/got.png";
    catImgDialog web(main, 0);
    modals().arm([&](FXTopWindow* d) {
        field(static_cast<mediaPicker*>(d), 0)->setText("http://127.0.0.1/got.png");
        field(static_cast<mediaPicker*>(d), 1)->setText("");
        d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    web.execute();
    EXPECT_STREQ(root->qimg, "imgs/got.png");
    EXPECT_EQ(root->aimg, nullptr);

    // No such category: the fields start empty and nothing is stored.
    catImgDialog none(main, -1);
    modals().arm(gui::ModalSeam::send(FXDialogBox::ID_ACCEPT));
    EXPECT_EQ(none.execute(), 1u);
}

// Stale Image: the focus on No; Yes 1, No 2, Escape 0; the picture scaled
// into 320 x 240.
TEST_F(MediaPickers, StaleImageAnswers) {
    std::string png = outside.file("big.png");
    ASSERT_TRUE(editor_test::writeGradient(app(), png, 640, 300, false));
    struct Case {
        gui::ModalSeam::Answer answer;
        FXuint result;
    };
    const Case cases[] = {
        {gui::ModalSeam::send(imgDeleteDialog::ID_YES), 1},
        {gui::ModalSeam::send(imgDeleteDialog::ID_NO), 2},
        {gui::ModalSeam::key(KEY_Escape), 0},
        {gui::ModalSeam::key(KEY_Return), 2},
    };
    for (const Case& c : cases) {
        imgDeleteDialog dialog(main, png.c_str());
        modals().arm([&](FXTopWindow* d) {
            FXButton* no = gui::findButton(d, imgDeleteDialog::ID_NO);
            EXPECT_EQ(no->getParent()->getFocus(), no);
            EXPECT_EQ(d->getFocus(), no->getParent());
            std::vector<FXImageFrame*> frames;
            editor_test::collect(d, frames);
            ASSERT_EQ(frames.size(), 1u);
            ASSERT_NE(frames[0]->getImage(), nullptr);
            EXPECT_EQ(frames[0]->getImage()->getWidth(), 320);
            EXPECT_EQ(frames[0]->getImage()->getHeight(), 150);
            c.answer(d);
        });
        EXPECT_EQ(dialog.execute(), c.result);
    }
    EXPECT_EQ(modals().shown()[0].caption, "Stale Image");
    EXPECT_EQ(modals().shown()[0].buttons, (std::vector<std::string>{"Yes", "No"}));
    // A file that does not load leaves the picture empty; its name shows as
    // it is, '&' and all.
    imgDeleteDialog missing(main, "imgs/Q&A none.png");
    modals().arm(gui::ModalSeam::send(imgDeleteDialog::ID_NO));
    EXPECT_EQ(missing.execute(), 2u);
    EXPECT_EQ(modals().shown().back().texts.at(0),
              "This image (imgs/Q&A none.png) is no longer used by any item.\nDelete it?");
}

// Text copied from a field is handed to the main window when the picker goes.
TEST_F(MediaPickers, CopiedTextOutlivesThePicker) {
    {
        sndDialog dialog(main, "/s/copied.wav", "", false);
        modals().arm([&](FXTopWindow* d) {
            FXTextField* f = field(static_cast<mediaPicker*>(d), 0);
            f->selectAll();
            f->handle(f, FXSEL(SEL_COMMAND, FXTextField::ID_COPY_SEL), nullptr);
            d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        });
        dialog.execute();
    }
    EXPECT_TRUE(main->called("keepClipboardText"));
}

// How the pickers look, in English and in Polish.
TEST_F(MediaPickers, Screenshots) {
    std::string png = outside.file("pic.png");
    ASSERT_TRUE(editor_test::writeGradient(app(), png, 200, 120, false));
    for (int language : {1, 2}) {
        interfaceLanguage = language;
        std::string suffix = language == 2 ? "_pl" : "_en";
        imgDialog images(main, "/home/user/Pictures/a rather long file name.png", "", true);
        modals().arm(gui::ModalSeam::screenshot(gui::screenshotFolder() + "picker_images" + suffix + ".png",
                                                gui::ModalSeam::send(FXDialogBox::ID_ACCEPT)));
        images.execute();
        sndDialog sounds(main, "", "/home/user/a.wav", false);
        modals().arm(gui::ModalSeam::screenshot(gui::screenshotFolder() + "picker_sounds" + suffix + ".png",
                                                gui::ModalSeam::send(FXDialogBox::ID_ACCEPT)));
        sounds.execute();
        catImgDialog category(main, 0);
        modals().arm(gui::ModalSeam::screenshot(gui::screenshotFolder() + "picker_category" + suffix + ".png",
                                                gui::ModalSeam::send(FXDialogBox::ID_ACCEPT)));
        category.execute();
        imgDeleteDialog stale(main, png.c_str());
        modals().arm(gui::ModalSeam::screenshot(gui::screenshotFolder() + "picker_stale" + suffix + ".png",
                                                gui::ModalSeam::send(imgDeleteDialog::ID_NO)));
        stale.execute();
    }
    EXPECT_EQ(modals().shown()[4].caption, "Obrazki");
    EXPECT_EQ(modals().shown()[5].caption, "Dźwięki");
    EXPECT_EQ(modals().shown()[7].caption, "Nieużywany obrazek");
}

}  // namespace
