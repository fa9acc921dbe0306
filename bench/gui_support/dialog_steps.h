// A user's steps through what a command asks on its way: a pop-up menu's
// entry, the question box, the category chooser, a media picker, the
// file dialog. Each
// waits for what it answers to be on the screen and answers it as a user
// does, with the pointer and the keys through the X server.
#pragma once
#include <fx.h>

#include <functional>
#include <string>
#include <vector>

#include "gui_support/user_steps.h"

class vd_window;
// Places a window of the program right of the middle of the main window's
// status line (narrowed to fit the screen when it must), where the stall
// meter watches the main window: a modal dialog that stood over it would
// hide the main window's stalls, and a question box over the dialog its own.
void placeBesideStatusLine(FXTopWindow* shown, vd_window* window);

// Whether a progress dialog is on the screen.
bool progressShown();
// The message box on the screen once a user can click its buttons, else null.
FXMessageBox* shownMessageBox();
// A step that answers the question box, once it shows, with Yes (clicked).
userStep answerYes();
// A step that clicks the OK of the message box, once it shows.
userStep closeMessageBox();

// The way to an entry of a pop-up menu.
struct popupPath {
    // The steps that open the menu and bring the pointer onto the entry:
    // the last one's state holds once the entry has taken the pointer, so
    // that a click reaches it.
    std::vector<userStep> steps;
    // The entry clicked.
    userStep click;
};
// The way to the entry reached through `labels` (the cascades on the way,
// then the entry) of the pop-up menu that `open` brings (a right click).
popupPath popupEntry(FXApp* app, const std::function<void()>& open, const std::vector<FXString>& labels);

class myFileDialog;
// The file dialog on the screen, or null; its OK button once a user can
// click it, else null.
myFileDialog* fileDialog();
FXButton* fileDialogOk();
// The steps that, once the file dialog shows, give it `file` as its file
// name (as typed) and the keyboard.
std::vector<userStep> fileNamedSteps(const std::string& file);

// A step that, once the category chooser shows, chooses the category of
// index `category` (its row made current, as a click makes it) and clicks
// Select.
userStep chooseCategory(int category);
// A step that, once a media picker shows, puts `path` into its question
// field (as typed) and clicks its OK.
userStep pickMedia(const FXString& path);
