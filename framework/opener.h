// Opening a web address or a file in an outside program: a browser, a PDF or
// image viewer found on PATH, or the file itself when it is executable.
#pragma once
#include <fx.h>

// True when a program was started for target; false when none fits, none of
// the fitting ones is installed, or it could not be started.
bool openExternally(const FXString& target);

// Follows a link of an item text: an http, https or ftp address opens in a
// browser, a file address of this computer in the viewer for its kind (web
// page, PDF, image). The link's target itself is never run, and any other
// address is refused. The address reaches the program as one argument, no
// shell between. True when a program was started.
bool openLink(const FXString& address);
