// Publishing's text rules and its two questions.
#include "collection/publish_texts.h"

#include <cstring>

#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "framework/my_dialog.h"
#include "framework/toolkit_icons.h"

// Cuts tagged blocks out of item texts and puts two modal questions to the user, each answered as
// a bool. stripBlocks is the one scanner behind the media stripping: it copies the stretches
// between complete blocks and leaves the tail for a final append. The tag test and the stripping
// work on plain strings and keep no state, so a caller can test a text first, ask the user, and
// strip only if needed. Both questions build their dialog on the stack, run it over the owner and
// compare the result with 1.
static std::string stripBlocks(const std::string& text, const char* open, const char* close) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t start = text.find(open, at);
        if (start == std::string::npos) break;
        // The search for the closing tag starts behind the opening one. If none is found the loop
        // ends with "at" still in front of that opening tag, so the last append keeps it:
        // "a<img>x</img>b<img>c" becomes "ab<img>c".
        size_t end = text.find(close, start + strlen(open));
        if (end == std::string::npos) break;
        out.append(text, at, start - at);
        at = end + strlen(close);
    }
    out.append(text, at, std::string::npos);
    return out;
}

std::string stripMediaBlocks(const std::string& text) {
    // Images go first and sounds are looked for in what remains, so a sound block inside an image
    // block disappears together with the image.
    return stripBlocks(stripBlocks(text, "<img>", "</img>"), "<snd>", "</snd>");
}

bool hasMediaTags(const std::string& text) {
    // Only opening tags are looked for, so a text with an unclosed <img> counts as having media
    // although stripMediaBlocks would leave it unchanged.
    return text.find("<img>") != std::string::npos || text.find("<snd>") != std::string::npos;
}

FXIMPLEMENT(publishLicenseDialog, FXDialogBox, nullptr, 0)

publishLicenseDialog::publishLicenseDialog(FXWindow* owner, const char* title, const char* labelText, const char* terms)
    : FXDialogBox(owner, title, DECOR_TITLE | DECOR_BORDER | DECOR_STRETCHABLE) {
    // The packer gives out space in the order of creation, so the button row takes the bottom edge
    // before the terms frame fills what is left.
    buttonFrame = new FXHorizontalFrame(this, LAYOUT_SIDE_BOTTOM | LAYOUT_RIGHT | PACK_UNIFORM_WIDTH);
    new myButton(buttonFrame, "OK", nullptr, this, ID_ACCEPT, BUTTON_NORMAL);
    FXButton* cancel = new myButton(buttonFrame, langText("Cancel", "Anuluj"), nullptr, this, ID_CANCEL,
                                    BUTTON_NORMAL | BUTTON_INITIAL | BUTTON_DEFAULT);
    label = new FXLabel(this, labelText, nullptr, JUSTIFY_LEFT | LAYOUT_SIDE_TOP | LAYOUT_FILL_X);
    FXHorizontalFrame* frame =
        new FXHorizontalFrame(this, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    termsText = new FXText(frame, nullptr, 0, TEXT_READONLY | TEXT_WORDWRAP | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    termsText->setVisibleColumns(85);
    termsText->setVisibleRows(35);
    termsText->setText(terms);
    cancel->setFocus();
}

bool publishingTermsAccepted(FXWindow* owner) {
    publishLicenseDialog dialog(
        owner, langText("Publishing Items", "Publikowanie elementów"),
        langText("Publishing selected items, so the items will be available to other Tessavoran users.",
                 "Publikowanie zaznaczonych elementów aby były dostępne dla innych użytkowników programu Tessavoran."),
        langText("By clicking \"OK\" you:\n1. confirm that you are the author of the items (or have other right that "
                 "allow to fulfil point #2)\n2. are giving other users right to download, use and change the items.",
                 "Przyciskając \"OK\":\n1. potwierdzasz, że jesteś autorem wybranych elementów (lub masz inne prawo, "
                 "które pozwoli spełnić punkt 2);\n2. dajesz innym użytkownikom prawo do pobierania, używania i "
                 "zmieniania tych elementów."));
    // ID_ACCEPT ends a FOX dialog with 1 and ID_CANCEL with 0, so anything but the OK button
    // counts as a refusal.
    return dialog.execute(PLACEMENT_OWNER) == 1;
}

bool skipItemsWithMedia(FXWindow* owner) {
    my_dialog dialog(owner, langText("Sounds or Images", "Dźwięki lub obrazki"));
    // The label only borrows the icon, which therefore has to live until execute returns; being a
    // local beside the dialog, it does.
    FXGIFIcon icon(owner->getApp(), FX::warningicon);
    FXHorizontalFrame* buttons = new FXHorizontalFrame(&dialog, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X | PACK_UNIFORM_WIDTH);
    new myButton(buttons, langText("Discard i&tems", "Pomiń &elementy"), nullptr, &dialog, FXDialogBox::ID_ACCEPT,
                 BUTTON_NORMAL | BUTTON_INITIAL | BUTTON_DEFAULT | LAYOUT_RIGHT);
    new myButton(buttons, langText("Discard i&mages/sounds", "Pomiń &obrazki/dźwięki"), nullptr, &dialog,
                 FXDialogBox::ID_CANCEL, BUTTON_NORMAL | LAYOUT_RIGHT);
    FXHorizontalFrame* top = new FXHorizontalFrame(&dialog, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    new FXLabel(top, FXString::null, &icon, ICON_BEFORE_TEXT | LAYOUT_TOP);
    new FXLabel(top,
                langText("At least one item, from the selected items, has an image or a sound. Online database "
                         "doesn't support images or sounds.\nYou can choose to discard all items containing sounds or "
                         "images (i.e., don't publish items that have image and/or sound)\nor discard only the images "
                         "or sounds, publishing the items otherwise intact.",
                         "Co najmniej jeden element, spośród zaznaczonych, zawiera obrazek lub dźwięk. Baza online nie "
                         "wspiera dźwięków ani obrazów.\nMożesz wybrać pomijanie wszystkich elementów zawierających "
                         "obrazek lub dźwięk lub pomijanie tylko samych obrazków i dźwięków."),
                nullptr, JUSTIFY_LEFT | LAYOUT_FILL_X);
    // The second button sends ID_CANCEL, so 0 is a real choice here, not an abandoned dialog:
    // false tells the caller to go on and publish without the media.
    return dialog.execute(PLACEMENT_OWNER) == 1;
}
