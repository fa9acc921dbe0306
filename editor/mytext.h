// The question and answer area: the toolkit's text widget showing styled text
// (per-byte bold, underline, strike-out and colour slot), with a visual
// (read-only, links clickable) and an edit mode, style commands with a typing
// style that follows the cursor, its own undo list, cloze and case changes
// that keep styles, web links, and text brought in by typing, the clipboard
// and drag and drop.
#pragma once
#include <fx.h>

#include "editor/styled_text.h"

class myText;

// What an area needs of the window that holds it, beyond the messages it
// sends to its target; the target implements it.
class myTextOwner {
public:
    // The owner's screen mode (a SCREEN_ value): the idle screen takes no
    // styles, case changes or clozes, and Return on the Find screen runs OK.
    virtual unsigned char getScreenMode() const = 0;
    // The area a cloze moves the selected text into.
    virtual myText* clozeAnswerArea() = 0;
    // Both areas' undo lists emptied.
    virtual void clearUndoLists() = 0;

protected:
    ~myTextOwner() {}
};

class myText : public FXText, public styledText {
    FXDECLARE(myText)
public:
    enum {
        ID_BOLD = FXText::ID_LAST,
        ID_CLOZE,
        ID_UNDERLINE,
        ID_STRIKEOUT,
        ID_FOCUS_BLINK,
        ID_LAST
    };

    myText(FXComposite* parent, FXObject* target = nullptr, FXSelector selector = 0, FXuint options = 0,
           FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);
    // Takes back the focus-blink timeout, which would otherwise fire on a
    // deleted area.
    ~myText() override;

    FXString markupClip;    // markup of the last copied or cut selection, served as "TNQAWithTags"
    FXUndoList undoList;    // this area's undo history
    bool pendingBold;       // typing style: typed text is bold
    bool pendingUnderline;  // typed text is underlined
    bool pendingStrikeout;  // typed text is struck out
    bool pendingColour;     // typed text takes the style index lastStyleIndex

    // Modes and content.
    // Clears the typing style; edit mode is editable, visual mode read-only
    // with bare addresses shown as links.
    void setEditMode(bool edit);
    // Sets plain text without notice after removing the bytes that start
    // malformed UTF-8 (with a warning when there were any); returns their number.
    FXint setTextFiltered(const FXString& text);
    FXString getSelectedText() const;
    // Selects [pos, pos + len) without claiming the X primary selection.
    void selectText(FXint pos, FXint len, bool notify);
    // The height the text needs; without measureOnly the area takes it and
    // the result is 1 when its height changed.
    FXint fitHeight(bool measureOnly);
    // Removes a leading "[" name "] "; true when it was there.
    bool remove_catname(const char* name);
    // Puts name into a leading "[...] " prefix.
    void replace_catname(const char* name);

    // Style commands over [start, end) (both -1: the selection); each records
    // one undo step. Link characters and detected addresses keep their style
    // in the bit commands. The toggle beeps instead without a selection or
    // while no item is shown.
    void toggleStyleBits(FXuint bits, FXint start = -1, FXint end = -1);
    void setStyleBits(FXuint bits, FXint start = -1, FXint end = -1);
    void clearStyleBits(FXuint bits, FXint start = -1, FXint end = -1);
    // A new colour slot for the selection (text or background colour); beeps
    // and changes nothing when the table has no slot left.
    void colorSelection(FXColor colour, bool textColour);
    // Aligns the target's style buttons and the typing style with the text at
    // the selection or before the cursor.
    void syncStyleButtons();

    // Owns the clipboard with text as plain text (string, text, UTF-8,
    // UTF-16), so it stays pasteable after the window that copied it is gone.
    void keepClipboardText(const FXString& text);

    // Web links.
    void insertWebLink(const FXString& name, const FXString& address);
    void updateWebLink(const FXString& name, const FXString& address);
    bool getLinkAtCursor(FXString& name, FXString& address);
    // Colours and underlines bare "http://" addresses (no undo step).
    void detectBareUrls();
    // Opens the link's address at pos in a browser or viewer; beeps when it cannot.
    void openLinkAt(FXint pos);

    // Overrides of the toolkit.
    void setFocus() override;
    void setBackColor(FXColor colour) override;
    void setCursorPos(FXint pos, FXbool notify = FALSE) override;

    // Every text change made with notify tells the target: SEL_INSERTED,
    // SEL_DELETED or SEL_REPLACED with a myTextChange, then SEL_CHANGED with
    // the cursor position.
    void replaceText(FXint pos, FXint m, const FXchar* text, FXint n, FXbool notify = FALSE) override;
    void replaceText(FXint pos, FXint m, const FXString& text, FXbool notify = FALSE) override;
    void replaceStyledText(FXint pos, FXint m, const FXchar* text, FXint n, FXint style = 0,
                           FXbool notify = FALSE) override;
    void replaceStyledText(FXint pos, FXint m, const FXString& text, FXint style = 0, FXbool notify = FALSE) override;
    void appendText(const FXchar* text, FXint n, FXbool notify = FALSE) override;
    void appendText(const FXString& text, FXbool notify = FALSE) override;
    void appendStyledText(const FXchar* text, FXint n, FXint style = 0, FXbool notify = FALSE) override;
    void appendStyledText(const FXString& text, FXint style = 0, FXbool notify = FALSE) override;
    void insertText(FXint pos, const FXchar* text, FXint n, FXbool notify = FALSE) override;
    void insertText(FXint pos, const FXString& text, FXbool notify = FALSE) override;
    void insertStyledText(FXint pos, const FXchar* text, FXint n, FXint style = 0, FXbool notify = FALSE) override;
    void insertStyledText(FXint pos, const FXString& text, FXint style = 0, FXbool notify = FALSE) override;
    void removeText(FXint pos, FXint n, FXbool notify = FALSE) override;
    void setText(const FXchar* text, FXint n, FXbool notify = FALSE) override;
    void setText(const FXString& text, FXbool notify = FALSE) override;
    void setStyledText(const FXchar* text, FXint n, FXint style = 0, FXbool notify = FALSE) override;
    void setStyledText(const FXString& text, FXint style = 0, FXbool notify = FALSE) override;

    // Editing commands.
    long onUpdEditable(FXObject*, FXSelector, void*);
    long onCmdBoldSel(FXObject*, FXSelector, void*);
    long onCmdUnderlineSel(FXObject*, FXSelector, void*);
    long onCmdStrikeSel(FXObject*, FXSelector, void*);
    long onCmdCloze(FXObject*, FXSelector, void*);
    long onUpdEditModeAndSelected(FXObject*, FXSelector, void*);
    long onCmdChangeCase(FXObject*, FXSelector, void*);

    // Focus and caret.
    long onFocusIn(FXObject*, FXSelector, void*);
    long onBlink(FXObject*, FXSelector, void*);
    long onFocusBlink(FXObject*, FXSelector, void*);

    // Text entry, links and keys.
    long onCmdInsertString(FXObject*, FXSelector, void*);
    long onKeyPress(FXObject*, FXSelector, void*);
    long onMotion(FXObject*, FXSelector, void*);
    long onLeftBtnPress(FXObject*, FXSelector, void*);
    long onLeftBtnRelease(FXObject*, FXSelector, void*);
    long onMiddleBtnPress(FXObject*, FXSelector, void*);

    // Clipboard and drag and drop.
    long onCmdCopySel(FXObject*, FXSelector, void*);
    long onCmdCutSel(FXObject*, FXSelector, void*);
    long onCmdPasteSel(FXObject*, FXSelector, void*);
    long onClipboardRequest(FXObject*, FXSelector, void*);
    long onDNDMotion(FXObject*, FXSelector, void*);
    long onDNDDrop(FXObject*, FXSelector, void*);

protected:
    myText() {}

    // Drawing of the style byte: index in the low five bits, the flags above.
    FXuint style(FXint row, FXint beg, FXint end, FXint pos) const override;
    void drawBufferText(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h, FXint pos, FXint n,
                        FXuint style) const override;
    void fillBufferRect(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h, FXuint style) const override;
    // The widget's own colours, which style entries start from and fall back to.
    styleColours widgetColours() const;
    // How a run of the style (with the toolkit's state bits) is painted.
    struct runLook lookOf(FXuint style) const;

    // The styled-text model's view of the content.
    void contentView(const FXchar*& text, const FXuchar*& styles, FXint& length) const override;
    FXColor contentTextColor() const override;
    FXColor contentBackColor() const override;
    void replaceContent(const FXString& text, const FXString& styles, FXint malformed) override;

private:
    myText(const myText&);
    myText& operator=(const myText&);

    // Sends a change notice of type for the change at pos to the target.
    void notifyChange(FXSelector type, FXint pos, FXint style, FXint ndel, const FXString& del, const FXchar* ins,
                      FXint nins);
    // Applies change(old style byte) to every byte of [start, end) (both -1:
    // the selection) and records the undo step; with keepLinks, link
    // characters and detected addresses are left alone.
    template <class Change>
    void restyle(FXint start, FXint end, bool keepLinks, Change change);
    // Style byte of text typed now: the typing style.
    FXint typingStyle() const;
    // Sends a style-switch message to the target.
    void sendSwitch(FXSelector id, FXColor colour = 0);
    // The warning about malformed UTF-8 taken out of a text.
    void warnMalformed() const;
    // Replaces the place of an insertion (the selection when the cursor is in
    // or at it, else the cursor) by text with styles or one style.
    void insertAtPlace(const FXString& text, const FXchar* styles, FXint style);
    // Whether the target takes over an insertion: an image or sound file.
    bool handOverMedia(const FXString& text);
    // The owner's services, or null.
    myTextOwner* owner() const;
    // Whether the owner shows the screen of that mode; never without an owner.
    bool ownerShows(unsigned char mode) const;

    FXString linkHelp;  // status-line help shown while the pointer is on a link
};
