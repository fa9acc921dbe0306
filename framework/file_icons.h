// The small icons of the file lists in the program's file and folder dialogs:
// its own 16x16 folder, document and application icons, and image and audio
// icons for files whose extension names such a type; and their image
// previews, read through the checks of every image the program shows.
#pragma once
#include "framework/hotkey_button.h"

// A closed folder, 16x16 XPM data: the file lists' folders and the
// "Set Directory" entries of path fields.
extern const char* folderIconXpm[];

enum fileIconKind { FILE_ICON_DOCUMENT, FILE_ICON_IMAGE, FILE_ICON_AUDIO };

// By the text after the last '.' of the name, in lower case: image for "bmp",
// "gif", "jpg", "png" and anything beginning "jpe" or "tif"; audio for "aac",
// "asf", "au", "ogg", "snd", "vqf", "wav", "wma" and anything beginning "aif",
// "mid" or "mp"; else document.
fileIconKind fileIconKindOf(const char* name);

// Gives every file or folder list inside the window (a file or folder
// dialog) the program's small icons and checked previews. Each list owns
// what it is given.
void useProgramFileIcons(FXWindow* dialog);

// The toolkit's file and folder dialogs with the program's small icons; the
// folder dialog's OK/Cancel row follows the "buttonsorder" option, and the
// buttons' hot keys follow "visual_confirmation".
class myFileDialog : public FXFileDialog {
    FXDECLARE(myFileDialog)
public:
    myFileDialog(FXWindow* owner, const FXString& name, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 500,
                 FXint h = 300);

protected:
    myFileDialog() {}  // for the dialogs built on this one

private:
    myFileDialog(const myFileDialog&);
    myFileDialog& operator=(const myFileDialog&);

    toolkitHotKeys hotKeys;  // the hot keys of the buttons the toolkit built here
};

class myDirDialog : public FXDirDialog {
    FXDECLARE(myDirDialog)
public:
    myDirDialog(FXWindow* owner, const FXString& name, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 400,
                FXint h = 300);

private:
    myDirDialog() {}
    myDirDialog(const myDirDialog&);
    myDirDialog& operator=(const myDirDialog&);

    toolkitHotKeys hotKeys;  // the hot keys of the buttons the toolkit built here
};
