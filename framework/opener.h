// Opening a web address or a file in an outside program: a browser, a PDF or
// image viewer found on PATH, or the file itself when it is executable.
#pragma once
#include <fx.h>

// True when a program was started for target; false when none fits, none of
// the fitting ones is installed, or it could not be started.
bool openExternally(const FXString& target);
