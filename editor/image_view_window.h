// The full-size image window: an item's image in a window of its own,
// scaled down to the screen when the user wishes so, closed by any key or a
// left or middle click.
#pragma once
#include <fx.h>

class imageLoader;

class imageViewWindow : public FXTopWindow {
    FXDECLARE(imageViewWindow)
protected:
    imageViewWindow() {}

private:
    imageViewWindow(const imageViewWindow&);
    imageViewWindow& operator=(const imageViewWindow&);

public:
    enum {
        ID_IMAGE = FXTopWindow::ID_LAST,  // the image view's events
        ID_FIT,                           // "Fit images to screen"
        ID_LAST
    };

    // Loads the image through loader (the main window) and sizes the window
    // for it.
    imageViewWindow(FXApp* app, const FXString& imagePath, imageLoader* loader);
    virtual ~imageViewWindow();

    // Shows the window and runs it modally: 1 when it was closed, 2 when the
    // fit setting changed and the caller should open it again. An image that
    // did not load opens nothing: a beep, and 1.
    virtual FXint execute(FXuint placement = PLACEMENT_SCREEN);

    long onCmdClose(FXObject*, FXSelector, void*);
    long onRightBtnRelease(FXObject*, FXSelector, void*);
    long onCmdFit(FXObject*, FXSelector, void*);
    long onUpdFit(FXObject*, FXSelector, void*);

    FXImageView* imageView = nullptr;  // fills the window
    FXMenuPane* menu = nullptr;        // the right-click menu with the fit check, ours

private:
    FXIcon* windowIcon = nullptr;  // ours
    FXImage* image = nullptr;      // the loaded image, ours; null when it did not load
    FXString path;                 // the image's path as given
};

// "Image Window" "fit_to_window", default on: large images are scaled down
// to the screen.
bool fitImagesToScreen(FXApp* app);
