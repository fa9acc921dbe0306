// The main window's place in the toolkit's class tree, kept below the
// windows that use it.
#include "framework/main_window_services.h"

mainWindowServices* mainWindow = nullptr;

FXIMPLEMENT_ABSTRACT(mainWindowServices, FXMainWindow, NULL, 0)

mainWindowServices::mainWindowServices(FXApp* a, const FXString& name, FXIcon* ic, FXIcon* mi, FXuint opts, FXint x,
                                       FXint y, FXint w, FXint h)
    : FXMainWindow(a, name, ic, mi, opts, x, y, w, h) {}
