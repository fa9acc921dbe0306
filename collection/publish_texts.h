// What publishing does to an item's texts before they go to the shared
// online database, and the dialogs that ask the user about it.
#pragma once
#include <fx.h>

#include <string>

// The text without its <img>...</img> and <snd>...</snd> blocks: each block
// from an opening tag to the first closing tag after it goes, two blocks in
// a row and a block at the very end too; an opening tag without a closing
// tag stays as it is.
std::string stripMediaBlocks(const std::string& text);
// Whether the text holds an image or a sound.
bool hasMediaTags(const std::string& text);

// The publishing terms: OK (1) or Cancel (0, the focused button).
class publishLicenseDialog : public FXDialogBox {
    FXDECLARE(publishLicenseDialog)
protected:
    FXHorizontalFrame* buttonFrame;  // OK and Cancel
    FXLabel* label;                  // what publishing does
    FXText* termsText;               // the terms, read-only

    publishLicenseDialog() {}

private:
    publishLicenseDialog(const publishLicenseDialog&);
    publishLicenseDialog& operator=(const publishLicenseDialog&);

public:
    publishLicenseDialog(FXWindow* owner, const char* title, const char* labelText, const char* terms);
};

// Runs the terms dialog with the program's texts; true when accepted.
bool publishingTermsAccepted(FXWindow* owner);
// Asks what to do with items holding images or sounds: true to leave such
// items out, false to publish them without their media.
bool skipItemsWithMedia(FXWindow* owner);
