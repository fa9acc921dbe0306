// The full-size image window.
#include "editor/image_view_window.h"

#include "editor/image_window_size.h"
#include "framework/app.h"
#include "framework/image_files.h"
#include "framework/language.h"
#include "framework/pointer_menu.h"
#include "framework/program_icon.h"

// Shows one image in a top-level window and tells the caller through the modal result whether to
// build the window again. The constructor loads the image and settles the sizes, execute() shows
// the window and blocks, and a handler ends the run with stopModal(). The fit setting lives in the
// registry rather than in the window, so the constructor, the menu's check mark and the toggle all
// read one value.
FXDEFMAP(imageViewWindow) imageViewWindowMap[] = {
    FXMAPFUNC(SEL_CLOSE, 0, imageViewWindow::onCmdClose),
    FXMAPFUNC(SEL_KEYPRESS, 0, imageViewWindow::onCmdClose),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, imageViewWindow::ID_IMAGE, imageViewWindow::onCmdClose),
    FXMAPFUNC(SEL_MIDDLEBUTTONPRESS, imageViewWindow::ID_IMAGE, imageViewWindow::onCmdClose),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, imageViewWindow::ID_IMAGE, imageViewWindow::onRightBtnRelease),
    FXMAPFUNC(SEL_COMMAND, imageViewWindow::ID_FIT, imageViewWindow::onCmdFit),
    FXMAPFUNC(SEL_UPDATE, imageViewWindow::ID_FIT, imageViewWindow::onUpdFit),
};

FXIMPLEMENT(imageViewWindow, FXTopWindow, imageViewWindowMap, ARRAYNUMBER(imageViewWindowMap))

bool fitImagesToScreen(FXApp* app) {
    return app->reg().readBoolEntry("Image Window", "fit_to_window", true);
}

imageViewWindow::imageViewWindow(FXApp* app, const FXString& imagePath, imageLoader* loader)
    : FXTopWindow(app, imagePath, NULL, NULL, DECOR_ALL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), path(imagePath) {
    windowIcon = new FXXPMIcon(app, programIconXpm);
    setIcon(windowIcon);
    setMiniIcon(windowIcon);
    menu = new FXMenuPane(this);
    new FXMenuCheck(menu,
                    langText("Fit images to screen",
                             "Zmniejszaj obrazki, jeśli trzeba, aby mieściły się w rozmiarach monitora"),
                    this, ID_FIT);

    // Nothing is sized after an image that did not load: execute() beeps
    // instead of opening an empty window.
    image = loader ? loader->loadImage(path) : nullptr;
    if (image) {
        FXWindow* root = app->getRootWindow();
        imageWindowLayout size = imageWindowLayoutFor(image->getWidth(), image->getHeight(), root->getWidth(),
                                                      root->getHeight(), fitImagesToScreen(app));
        // Scaling replaces the loaded pixels, so a change of the fit setting needs a fresh window
        // and a fresh load. On a 1000 x 860 screen a 2000 x 1000 image becomes 1000 x 500 with fit
        // on; with fit off it keeps its size in a 1000 x 800 window.
        if (size.scaled) image->scale(size.imageWidth, size.imageHeight, 1);
        setWidth(size.windowWidth);
        setHeight(size.windowHeight);
    }
    imageView = new FXImageView(this, image, this, ID_IMAGE, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

imageViewWindow::~imageViewWindow() {
    // The pane is a popup, not a child of this window, and the image view does not own its image,
    // so both are deleted here.
    delete menu;
    delete image;
    delete windowIcon;
}

FXint imageViewWindow::execute(FXuint placement) {
    if (!image) {
        theApp->beep();
        return 1;
    }
    create();
    show(placement);
    getApp()->refresh();
    return getApp()->runModalFor(this);
}

long imageViewWindow::onCmdClose(FXObject*, FXSelector, void*) {
    // Takes the place of FXTopWindow's own close, which would delete the window: hiding it keeps
    // the object alive for execute() to return to.
    getApp()->stopModal(this, 1);
    hide();
    return 1;
}

long imageViewWindow::onRightBtnRelease(FXObject*, FXSelector, void* ptr) {
    popUpAtPointer(menu, (FXEvent*)ptr);
    return 1;
}

long imageViewWindow::onCmdFit(FXObject*, FXSelector, void*) {
    // A missing entry reads as true, so the first toggle writes false.
    getApp()->reg().writeBoolEntry("Image Window", "fit_to_window", !fitImagesToScreen(getApp()));
    getApp()->stopModal(this, 2);
    hide();
    return 1;
}

long imageViewWindow::onUpdFit(FXObject* sender, FXSelector, void*) {
    // FOX asks for this update repeatedly, so the check mark follows the registry without being
    // set by onCmdFit.
    sender->handle(this, FXSEL(SEL_COMMAND, fitImagesToScreen(getApp()) ? ID_CHECK : ID_UNCHECK), NULL);
    return 1;
}
