// File-list icons: which names count as images and audio, and what the file
// and folder dialogs show for them, executables included.
#include "gui/gui_test.h"
#include "framework/file_icons.h"
#include <sys/stat.h>

namespace {

// Checks the choice of icons at two levels: first the function that sorts a file name into a kind,
// from a table of names alone, then a real file dialog listing a folder made for the test. The
// dialog test takes one small icon as the sample of each kind and compares other entries with it
// by pointer, so entries of one kind must share one icon object. Large icons are compared the same
// way.
TEST(FileIconKind, ByTheLastExtensionInLowerCase) {
    // Only what follows the last dot decides: "photo.png.txt" is a document and "notes.txt.wav" is
    // audio. A name without a dot, such as "png", is a document, and near misses such as "x.pngx"
    // or "x.gi" show that the whole extension must match.
    struct Row {
        const char* name;
        fileIconKind kind;
    } rows[] = {
        {"song.MP3", FILE_ICON_AUDIO},    {"a.jpeg", FILE_ICON_IMAGE},       {"a.tiff", FILE_ICON_IMAGE},
        {"a.jp", FILE_ICON_DOCUMENT},     {"a.ti", FILE_ICON_DOCUMENT},      {"run.wav", FILE_ICON_AUDIO},
        {"x.BMP", FILE_ICON_IMAGE},       {"x.gif", FILE_ICON_IMAGE},        {"x.jpg", FILE_ICON_IMAGE},
        {"x.png", FILE_ICON_IMAGE},       {"x.jpe", FILE_ICON_IMAGE},        {"x.tif", FILE_ICON_IMAGE},
        {"x.pngx", FILE_ICON_DOCUMENT},   {"x.gi", FILE_ICON_DOCUMENT},      {"x.aac", FILE_ICON_AUDIO},
        {"x.asf", FILE_ICON_AUDIO},       {"x.au", FILE_ICON_AUDIO},         {"x.aux", FILE_ICON_DOCUMENT},
        {"x.ogg", FILE_ICON_AUDIO},       {"x.snd", FILE_ICON_AUDIO},        {"x.vqf", FILE_ICON_AUDIO},
        {"x.wma", FILE_ICON_AUDIO},       {"x.wave", FILE_ICON_DOCUMENT},    {"x.aiff", FILE_ICON_AUDIO},
        {"x.aif", FILE_ICON_AUDIO},       {"x.midi", FILE_ICON_AUDIO},       {"x.mp4", FILE_ICON_AUDIO},
        {"x.mpeg", FILE_ICON_AUDIO},      {"x.m", FILE_ICON_DOCUMENT},       {"png", FILE_ICON_DOCUMENT},
        {"photo.png.txt", FILE_ICON_DOCUMENT}, {"notes.txt.wav", FILE_ICON_AUDIO}, {".wav", FILE_ICON_AUDIO},
        {"trailing.", FILE_ICON_DOCUMENT}, {"", FILE_ICON_DOCUMENT},
    };
    for (const auto& row : rows) EXPECT_EQ(fileIconKindOf(row.name), row.kind) << row.name;
}

class FileIconsTest : public gui::GuiTest {};

TEST_F(FileIconsTest, TheFileDialogShowsMediaIconsAlsoForExecutables) {
    const TempDir& dir = gui().folder();
    std::string folder = dir.path() + "files";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    for (const char* name : {"song.MP3", "voice.wav", "a.jpeg", "a.tiff", "a.jp", "a.ti"})
        TempDir::writeTo(folder + "/" + name, "x");
    // Two executables, one with an audio extension and one with none, to tell apart what the
    // extension decides and what the execute bit decides.
    TempDir::writeTo(folder + "/run.wav", "x", 0755);
    TempDir::writeTo(folder + "/tool", "x", 0755);
    ASSERT_EQ(mkdir((folder + "/sub").c_str(), 0755), 0);

    FXMainWindow* main = new FXMainWindow(app(), "Owner", nullptr, nullptr, DECOR_ALL, 0, 0, 200, 100);
    main->create();
    myFileDialog dialog(main, "Open");
    dialog.setDirectory(folder.c_str());
    FXFileList* list = gui::findWidget<FXFileList>(&dialog);
    ASSERT_NE(list, nullptr);
    dialog.create();
    dialog.show(PLACEMENT_OWNER);
    // Six plain files, two executables and one folder make 9; the list may hold more, such as an
    // entry for the parent folder.
    ASSERT_TRUE(runUntil([&] { return list->getNumItems() >= 9; })) << list->getNumItems();
    settle();
    screenshot("file_dialog_icons", &dialog);

    // Looks entries up by name, so the list's order doesn't matter. A missing name records a
    // failure and falls back to index 0.
    auto item = [&](const char* name) {
        for (FXint i = 0; i < list->getNumItems(); i++)
            if (list->getItemFilename(i) == name) return i;
        ADD_FAILURE() << name << " is not listed";
        return 0;
    };
    auto mini = [&](const char* name) { return list->getItemMiniIcon(item(name)); };
    auto big = [&](const char* name) { return list->getItemBigIcon(item(name)); };

    FXIcon* audio = mini("song.MP3");
    FXIcon* image = mini("a.jpeg");
    FXIcon* document = mini("a.jp");
    FXIcon* application = mini("tool");
    FXIcon* folderIcon = mini("sub");
    std::vector<FXIcon*> kinds = {audio, image, document, application, folderIcon};
    // The five samples must differ pairwise, or the equality checks below would also pass with one
    // icon for everything.
    for (size_t i = 0; i < kinds.size(); i++) {
        ASSERT_NE(kinds[i], nullptr);
        for (size_t j = i + 1; j < kinds.size(); j++) EXPECT_NE(kinds[i], kinds[j]) << i << " " << j;
    }
    EXPECT_EQ(mini("voice.wav"), audio);
    EXPECT_EQ(mini("run.wav"), audio) << "an executable audio file";
    EXPECT_EQ(mini("a.tiff"), image);
    EXPECT_EQ(mini("a.ti"), document);
    // The large icons stay the toolkit's: the same for every document.
    EXPECT_NE(big("a.jpeg"), nullptr);
    EXPECT_EQ(big("a.jpeg"), big("a.jp"));
    EXPECT_EQ(big("song.MP3"), big("a.jp"));
    EXPECT_EQ(big("run.wav"), big("a.jp")) << "an executable audio file is listed as a document";
    // A plain executable has a large icon of its own, so the match for "run.wav" above comes from
    // its extension.
    EXPECT_NE(big("tool"), big("a.jp"));
    delete main;
}

}  // namespace
