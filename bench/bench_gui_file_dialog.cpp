// The file dialog's image previews on Xvfb, in the main window over 100,000
// items of users' folders' shape: "Change The Image" opened, its list in big
// icons with "Preview images" on, a folder's path typed into the file-name
// field, then measured from the Return that enters the folder (XTest,
// through the X server) until every image of it shows its preview, a key
// typed into the file-name field meanwhile:
// - a folder of 20 photos of 4000x3000 pixels, JPEG files of about 1.6 MB
//   as a camera leaves them;
// - a folder of three large images at the size limit: a 5792x5792 JPEG, a
//   4096x4096 progressive JPEG and a 16384x2048 PNG;
// - the floor of them all: the main window left idle for 5 s.
// The files are touched before every repetition, so that each finds them
// new. Each reports its wall time, the longest stall of the main window
// meanwhile ("main_stall_ms": the stall meter exposes its status line), that
// of any window of the program, the dialog's among them
// ("longest_stall_ms"), and the processor time the program's thread spent
// in that stall ("stall_cpu_ms"), quiet and busy ("busy" 1: sixteen other
// processes spinning meanwhile); medians of five repetitions, with the
// minimum beside them.
#include "editor/image_viewer.h"
#include "framework/file_icons.h"
#include "gui/find_widget.h"
#include "gui_support/gui_bench.h"
#include "gui_support/stall_meter.h"
#include "gui_support/user_steps.h"
#include "image_writers.h"
#include "mainwin/vd_window.h"
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fxkeys.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A photo's rows: broad shades with detail and sensor noise, so that a JPEG
// encoder gives it the size a camera's file of the same pixels has.
class photoRows {
public:
    photoRows(int width, int noiseLevel) : w(width), noise(noiseLevel), row(size_t(width) * 3) {
        for (int x = 0; x < w; x++) {
            broad.push_back(60 * std::sin(x * 0.004));
            fine.push_back(std::sin(x * 0.013));
            ripple.push_back(20 * std::sin(x * 0.05));
        }
    }
    // The RGB bytes of row y.
    const unsigned char* at(int y) {
        const double shade = 128 + 40 * std::cos(y * 0.011), tilt = std::cos(y * 0.002), wave = std::cos(y * 0.05);
        for (int x = 0; x < w; x++) {
            seed = seed * 1664525u + 1013904223u;
            const int n = int((seed >> 24) % unsigned(2 * noise + 1)) - noise;
            const double v = shade * 0.6 + broad[x] * tilt + 50 * fine[x] * wave + ripple[x] * wave;
            for (int k = 0; k < 3; k++) {
                const int p = int(v * (0.8 + 0.2 * k)) + n;
                row[size_t(x) * 3 + k] = (unsigned char)(p < 0 ? 0 : p > 255 ? 255 : p);
            }
        }
        return row.data();
    }

private:
    int w;                                     // pixels a row
    int noise;                                 // the noise's largest step, in levels
    std::vector<unsigned char> row;            // the row made last
    std::vector<double> broad, fine, ripple;   // each column's part of the shades
    unsigned seed = 12345;                     // the noise's generator
};

void writePhotoJpeg(const std::string& path, int w, int h, bool progressive) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    photoRows rows(w, 6);
    writeJpeg(f, w, h, 85, progressive, [&](int y) { return rows.at(y); });
    fclose(f);
}

void writePhotoPng(const std::string& path, int w, int h) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    photoRows rows(w, 2);
    writePng(f, w, h, PNG_COLOR_TYPE_RGB, 8, false, [&](int y) { return rows.at(y); });
    fclose(f);
}

// A folder of images made once for the benchmark program.
struct imageFolder {
    std::string path;                // the folder, without a closing '/'
    std::vector<std::string> files;  // its images
};

const imageFolder& photoFolder() {
    static const imageFolder folder = [] {
        imageFolder made{bench_folder() + "photos", {}};
        mkdir(made.path.c_str(), 0700);
        const std::string first = made.path + "/photo01.jpg";
        writePhotoJpeg(first, 4000, 3000, false);
        made.files.push_back(first);
        // Their pixels alike, each file is read anew all the same.
        for (int i = 2; i <= 20; i++) {
            char name[32];
            snprintf(name, sizeof name, "/photo%02d.jpg", i);
            const std::string copy = made.path + name;
            std::filesystem::copy_file(first, copy, std::filesystem::copy_options::overwrite_existing);
            made.files.push_back(copy);
        }
        return made;
    }();
    return folder;
}

const imageFolder& largeFolder() {
    static const imageFolder folder = [] {
        imageFolder made{bench_folder() + "large", {}};
        mkdir(made.path.c_str(), 0700);
        made.files = {made.path + "/square.jpg", made.path + "/progressive.jpg", made.path + "/panorama.png"};
        writePhotoJpeg(made.files[0], 5792, 5792, false);
        writePhotoJpeg(made.files[1], 4096, 4096, true);
        writePhotoPng(made.files[2], 16384, 2048);
        return made;
    }();
    return folder;
}

// Gives every file a new modification time, as a folder of new photos has.
void touchAll(const imageFolder& folder) {
    static time_t stamp = time(nullptr);
    stamp += 10;
    for (const std::string& file : folder.files) {
        struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
        utimensat(AT_FDCWD, file.c_str(), times, 0);
    }
}

// How many of the list's files show a preview in place of their kind's
// icon.
int previewsShown(FXFileList* list) {
    int shown = 0;
    for (FXint i = 0; i < list->getNumItems(); i++) {
        FXFileAssoc* kind = list->getItemAssoc(i);
        shown += list->isItemFile(i) && kind && list->getItemBigIcon(i) != kind->bigicon;
    }
    return shown;
}

void measureFolder(benchmark::State& state, const imageFolder& folder) {
    vd_window* window = benchUsersWindow((int)state.range(0));
    FXApp* app = window->getApp();
    const int images = int(folder.files.size());
    for (auto _ : state) {
        touchAll(folder);
        benchInput().focus(window);
        myFileDialog* dialog = nullptr;
        FXFileList* list = nullptr;
        FXTextField* name = nullptr;
        std::unique_ptr<busyLoad> load;
        const std::vector<userStep> leadIn = {
            {nullptr,
             [&] {
                 window->handle(window->questionImageView, FXSEL(SEL_COMMAND, vd_window::ID_CHANGE_IMAGE), nullptr);
             }},
            {[&] {
                 dialog = benchWindowOf<myFileDialog>();
                 list = dialog ? gui::findWidget<FXFileList>(dialog) : nullptr;
                 name = dialog ? gui::findFileNameField(dialog) : nullptr;
                 return list && name && clickable(name);
             },
             [&] {
                 list->handle(list, FXSEL(SEL_COMMAND, FXIconList::ID_SHOW_BIG_ICONS), nullptr);
                 list->handle(list, FXSEL(SEL_COMMAND, FXFileList::ID_TOGGLE_IMAGES), nullptr);
                 benchInput().focus(dialog);
                 benchInput().click(name);
             }},
            {[&] { return name->hasFocus() && list->showImages(); }, [&] { benchInput().type(folder.path); }},
            {[&] { return name->getText() == folder.path.c_str(); },
             [&] { load = busyLoadIf(state.range(1)); }},
        };
        const std::vector<userStep> steps = {
            {nullptr, [] { benchInput().tapKey(KEY_Return); }},
            {[&] { return list->getDirectory() == folder.path.c_str() && gui::filesListed(list) == images; },
             [] { benchInput().type("a"); }},
            {[&] { return name->getText() == "a" && previewsShown(list) == images; }, nullptr},
        };
        reportUserAction(state, measureUserSteps(app, window->statusLine, steps, [&] {
                             dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
                         }, leadIn));
        load.reset();
        benchSettle();
    }
}

void BM_FileDialogPhotos(benchmark::State& state) {
    measureFolder(state, photoFolder());
}

void BM_FileDialogLargeImages(benchmark::State& state) {
    measureFolder(state, largeFolder());
}

// The paths at 100,000 items: the file dialog's work does not grow with the
// items.
const int registered = registerUserPaths(
    {
        {"BM_FileDialogPhotos", BM_FileDialogPhotos},
        {"BM_FileDialogLargeImages", BM_FileDialogLargeImages},
        {"BM_IdleWindowStallFloor", measureUsersWindowIdle},
    },
    {100000});

}  // namespace
