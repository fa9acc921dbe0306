// The character picker: a modal dialog showing 256 characters of the Basic
// Multilingual Plane at a time, in the font of the text area that had the
// focus last, for the user to pick one to insert. Pages are chosen by their
// hexadecimal number, with Prev and Next, with the keyboard, or by a named
// Unicode block; the page, the size and the recent characters are remembered.
#pragma once
#include "editor/char_picker_memory.h"

#include <fx.h>

class characterPicker : public FXDialogBox {
    FXDECLARE(characterPicker)
protected:
    characterPicker() {}

private:
    characterPicker(const characterPicker&);
    characterPicker& operator=(const characterPicker&);

public:
    enum {
        ID_CHAR = FXDialogBox::ID_LAST,  // the 256 character buttons
        ID_SECTION_HIGH,                 // the page number's high hex digit
        ID_SECTION_LOW,                  // and its low one
        ID_GROUP,
        ID_RANGE,
        ID_NEXT,
        ID_PREV,
        ID_BIGGER,
        ID_SMALLER,
        ID_CHARS_HELP,
        ID_RECENT,  // the recent characters' buttons, one id each
        ID_LAST = ID_RECENT + recentCharCount
    };

    // areaFont belongs to the text area; forAnswer says which area that is.
    characterPicker(FXWindow* owner, FXFont* areaFont, bool forAnswer);
    // Remembers the page, the size and, after a choice, the recent characters.
    virtual ~characterPicker();

    // The chosen character as UTF-8; empty when none was chosen.
    FXString chosenText() const;
    // The page shown, 0x00..0xFF.
    int page() const;
    // The size of the characters in points.
    int fontSize() const;
    // The recent characters as loaded when the dialog was built.
    const recentChars& recentList() const { return recent; }

    int chosen = -1;  // the chosen code point, -1 = none

    // Choosing.
    long onCmdChar(FXObject*, FXSelector, void*);
    long onCmdRecent(FXObject*, FXSelector, void*);
    // Moving between pages and blocks.
    long onCmdSection(FXObject*, FXSelector, void*);
    long onCmdGroup(FXObject*, FXSelector, void*);
    long onCmdRange(FXObject*, FXSelector, void*);
    long onCmdNext(FXObject*, FXSelector, void*);
    long onUpdNext(FXObject*, FXSelector, void*);
    long onCmdPrev(FXObject*, FXSelector, void*);
    long onUpdPrev(FXObject*, FXSelector, void*);
    long onKeyPress(FXObject*, FXSelector, void*);
    // Size and help.
    long onCmdBigger(FXObject*, FXSelector, void*);
    long onCmdSmaller(FXObject*, FXSelector, void*);
    long onCmdHelp(FXObject*, FXSelector, void*);

private:
    void showPage();
    void setPage(int page);
    void fillRanges(int group);
    void changeFontSize(int points);
    FXButton* characterButton(FXComposite* parent, FXSelector sel, FXuint layout);
    FXFont* shownFont() const;  // the font the characters are drawn in

    FXFont* areaFont = nullptr;            // the text area's font; not ours
    FXFont* ownFont = nullptr;             // the font at a size of our own, or null
    FXListBox* sectionHigh = nullptr;      // hex digit 0-F: page / 16
    FXListBox* sectionLow = nullptr;       // hex digit 0-F: page % 16
    FXListBox* groupList = nullptr;        // blank, then the block groups
    FXComboBox* rangeList = nullptr;       // the blocks of the chosen group
    FXButton* charButtons[256] = {};       // one per code point of the page
    int charCodes[256] = {};               // the code point each button stands for
    recentChars recent;                    // recent characters, most recent first
    FXButton* recentButtons[recentCharCount] = {};  // for the non-empty entries, else null
};
