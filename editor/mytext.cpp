// The question and answer area: construction, drawing of the style byte,
// change notices, modes, caret and focus, and the style, case and cloze
// commands. Text entry, links, the clipboard and drag and drop are in
// mytext_entry.cpp.
#include "editor/mytext.h"

#include <algorithm>

#include "editor/run_look.h"

#include "framework/main_window_ids.h"
#include "editor/text_commands.h"
#include "editor/utf8_filter.h"
#include "framework/app.h"
#include "framework/language.h"
#include "framework/message_box.h"

using ids = mainWindowIds;

// clang-format off
FXDEFMAP(myText) myTextMap[] = {
    FXMAPFUNC(SEL_KEYPRESS, 0, myText::onKeyPress),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_INSERT_STRING, myText::onCmdInsertString),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_CUT_SEL, myText::onCmdCutSel),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_COPY_SEL, myText::onCmdCopySel),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_PASTE_SEL, myText::onCmdPasteSel),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_CUT_SEL, myText::onUpdEditable),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_PASTE_SEL, myText::onUpdEditable),
    FXMAPFUNC(SEL_CLIPBOARD_REQUEST, 0, myText::onClipboardRequest),
    FXMAPFUNC(SEL_DND_MOTION, 0, myText::onDNDMotion),
    FXMAPFUNC(SEL_DND_DROP, 0, myText::onDNDDrop),
    FXMAPFUNC(SEL_MOTION, 0, myText::onMotion),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, myText::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, myText::onLeftBtnRelease),
    FXMAPFUNC(SEL_MIDDLEBUTTONPRESS, 0, myText::onMiddleBtnPress),
    FXMAPFUNC(SEL_COMMAND, myText::ID_BOLD, myText::onCmdBoldSel),
    FXMAPFUNC(SEL_COMMAND, myText::ID_UNDERLINE, myText::onCmdUnderlineSel),
    FXMAPFUNC(SEL_COMMAND, myText::ID_STRIKEOUT, myText::onCmdStrikeSel),
    FXMAPFUNC(SEL_UPDATE, myText::ID_BOLD, FXText::onUpdHaveSelection),
    FXMAPFUNC(SEL_UPDATE, myText::ID_UNDERLINE, FXText::onUpdHaveSelection),
    FXMAPFUNC(SEL_UPDATE, myText::ID_STRIKEOUT, FXText::onUpdHaveSelection),
    FXMAPFUNC(SEL_COMMAND, myText::ID_CLOZE, myText::onCmdCloze),
    FXMAPFUNC(SEL_UPDATE, myText::ID_CLOZE, myText::onUpdEditModeAndSelected),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_UPPER_CASE, myText::onCmdChangeCase),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_LOWER_CASE, myText::onCmdChangeCase),
    FXMAPFUNC(SEL_FOCUSIN, 0, myText::onFocusIn),
    FXMAPFUNC(SEL_TIMEOUT, FXText::ID_BLINK, myText::onBlink),
    FXMAPFUNC(SEL_TIMEOUT, myText::ID_FOCUS_BLINK, myText::onFocusBlink),
};
// clang-format on

FXIMPLEMENT(myText, FXText, myTextMap, ARRAYNUMBER(myTextMap))

namespace {

// Where the malformed-text warning sends the user to convert an old database.
const char* const converterPageEnglish = "http://www.tessavoran.net/unicode-converter.html";
const char* const converterPagePolish = "http://www.tessavoran.net/pl/unicode-converter.html";

// Margin around the text when no options object is there to give one.
const int defaultMargin = 3;

// The delay after setFocus before the caret starts blinking, in ms.
const FXuint focusBlinkDelay = 100;

// Used for all four sides of the text area.
int textMargin() {
    return theApp ? theApp->qatxtmargin : defaultMargin;
}

}  // namespace

myText::myText(FXComposite* parent, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXText(parent, tgt, sel, opts, x, y, w, h, textMargin(), textMargin(), textMargin(), textMargin()),
      pendingBold(false), pendingUnderline(false), pendingStrikeout(false), pendingColour(false) {
    // Styling must be on for the widget to keep a style byte per text byte. The table is filled
    // from the widget's colours and then handed to FXText, which looks styles up in it.
    setStyled(TRUE);
    initStyles(widgetColours());
    setHiliteStyles(styles);
    dropEnable();
}

// ---------------------------------------------------------------------------
// Drawing

FXuint myText::style(FXint row, FXint beg, FXint end, FXint pos) const {
    // The position is compared with end before the byte is read, because FXText also asks for the
    // style of the empty space after a row's last character.
    FXuint s = FXText::style(row, beg, end, pos);
    // A newline is drawn neither selected nor with its style, so backgrounds
    // and lines stop at the row's last character.
    if (pos < end && getByte(pos) == '\n') s &= ~(STYLE_SELECTED | STYLE_MASK);
    return s;
}

// Collects the colours as they are now. The values are matched by position, so their order must
// follow the members of styleColours.
styleColours myText::widgetColours() const {
    return styleColours{textColor,       backColor,       seltextColor,   selbackColor,
                        hilitetextColor, hilitebackColor, activebackColor};
}

// Both drawing methods below get their look here, so the background, the lines and the letters of
// a run agree on colours and attributes.
runLook myText::lookOf(FXuint s) const {
    return styledRunLook(styles, s, s & STYLE_SELECTED, s & STYLE_HILITE, s & STYLE_ACTIVE, widgetColours());
}

// Paints the background first and the lines over it; the letters follow in drawBufferText(). With
// y at 100 and an ascent of 12 the underline lies at 113, one pixel below the baseline, and the
// strikeout at 106.
void myText::fillBufferRect(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h, FXuint s) const {
    runLook look = lookOf(s);
    dc.setForeground(look.back);
    dc.fillRectangle(x, y, w, h);
    dc.setForeground(look.fore);
    if (look.underline) dc.fillRectangle(x, y + font->getFontAscent() + 1, w, 1);
    if (look.strikeout) dc.fillRectangle(x, y + font->getFontAscent() / 2, w, 1);
}

void myText::drawBufferText(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h, FXint pos, FXint n,
                            FXuint s) const {
    runLook look = lookOf(s);
    FXString text;
    // The run is copied out because the editing gap may split it in the buffer.
    extractText(text, pos, n);
    if (s & STYLE_CONTROL) {
        // Each control character shows as '^' and its letter.
        FXString shown;
        for (FXint i = 0; i < text.length(); i++) {
            // Setting bit 0x40 turns a control code into its letter: byte 0x01 is shown as ^A.
            shown.append('^');
            shown.append(FXchar(text[i] | 0x40));
        }
        text = shown;
    }
    dc.setForeground(look.fore);
    const FXint baseline = y + font->getFontAscent();
    dc.drawText(x, baseline, text.text(), text.length());
    // Bold is the same text drawn again one pixel to the right. The font stays the same, so the
    // character widths that FXText uses for wrapping and for finding the caret stay valid.
    if (look.bold) dc.drawText(x + 1, baseline, text.text(), text.length());
}

// ---------------------------------------------------------------------------
// The styled-text model's view of the content

void myText::contentView(const FXchar*& text, const FXuchar*& styleBytes, FXint& len) const {
    // The model reads the bytes in one piece: close the editing gap.
    const_cast<myText*>(this)->squeezegap();
    // These point straight into the widget's own buffers, without a copy, so they are good only
    // until the next edit, which may move the bytes or open the gap again.
    text = buffer;
    styleBytes = reinterpret_cast<const FXuchar*>(sbuffer);
    len = length;
}

FXColor myText::contentTextColor() const {
    return textColor;
}

FXColor myText::contentBackColor() const {
    return backColor;
}

// The text goes in before the styles, since the style bytes apply to text that is already there.
// Empty styleBytes leave the text plain. The target gets no notice of the change, and bare
// addresses are looked up only in a read-only area.
void myText::replaceContent(const FXString& text, const FXString& styleBytes, FXint malformed) {
    FXText::setText(text, FALSE);
    if (styleBytes.length() > 0) FXText::changeStyle(0, styleBytes);
    if (malformed) warnMalformed();
    if (!isEditable()) detectBareUrls();
}

void myText::setBackColor(FXColor colour) {
    // The remapping needs both the old and the new colour, so it must run before the base class
    // overwrites backColor.
    remapBackColour(backColor, colour);
    FXText::setBackColor(colour);
}

// ---------------------------------------------------------------------------
// Change notices

void myText::notifyChange(FXSelector type, FXint pos, FXint s, FXint ndel, const FXString& del, const FXchar* ins,
                          FXint nins) {
    // Sends two messages for one edit: first the given type with the details of the change, then
    // SEL_CHANGED with the caret position. The details point at strings that live only during this
    // call, so a target that wants to keep them must copy them. A null ins, as in a deletion, is
    // passed on as an empty string.
    if (!target) return;
    FXString inserted(ins ? ins : "", ins ? nins : 0);
    myTextChange change = {pos, s, ndel, nins, inserted.text(), const_cast<FXchar*>(del.text())};
    target->tryHandle(this, FXSEL(type, message), &change);
    target->tryHandle(this, FXSEL(SEL_CHANGED, message), (void*)(FXival)cursorpos);
}

// The pattern for the editing methods below: the base class edits with its own notice switched
// off, and notifyChange() reports the edit in its place. The text about to go must be read before
// the edit, and is read only if a notice will carry it.
void myText::replaceStyledText(FXint pos, FXint m, const FXchar* text, FXint n, FXint s, FXbool notify) {
    FXString del;
    if (notify) extractText(del, pos, m);
    FXText::replaceStyledText(pos, m, text, n, s, FALSE);
    if (notify) notifyChange(SEL_REPLACED, pos, s, m, del, text, n);
}

void myText::replaceStyledText(FXint pos, FXint m, const FXString& text, FXint s, FXbool notify) {
    // The overloads for strings and for plain text all end in the one method that edits and
    // notifies, so a change to the notices belongs there.
    replaceStyledText(pos, m, text.text(), text.length(), s, notify);
}

void myText::replaceText(FXint pos, FXint m, const FXchar* text, FXint n, FXbool notify) {
    // Style 0 is plain text: the replacement does not take over the style of what it replaces.
    replaceStyledText(pos, m, text, n, 0, notify);
}

void myText::replaceText(FXint pos, FXint m, const FXString& text, FXbool notify) {
    replaceStyledText(pos, m, text.text(), text.length(), 0, notify);
}

// Nothing is lost by an insertion, so the notice carries an empty deleted text and a deleted
// length of 0.
void myText::insertStyledText(FXint pos, const FXchar* text, FXint n, FXint s, FXbool notify) {
    FXText::insertStyledText(pos, text, n, s, FALSE);
    if (notify) notifyChange(SEL_INSERTED, pos, s, 0, FXString(), text, n);
}

void myText::insertStyledText(FXint pos, const FXString& text, FXint s, FXbool notify) {
    insertStyledText(pos, text.text(), text.length(), s, notify);
}

void myText::insertText(FXint pos, const FXchar* text, FXint n, FXbool notify) {
    insertStyledText(pos, text, n, 0, notify);
}

void myText::insertText(FXint pos, const FXString& text, FXbool notify) {
    insertStyledText(pos, text.text(), text.length(), 0, notify);
}

void myText::appendStyledText(const FXchar* text, FXint n, FXint s, FXbool notify) {
    // Appending is an insertion at the end of the text and is reported as SEL_INSERTED with the
    // old length as its position.
    insertStyledText(length, text, n, s, notify);
}

void myText::appendStyledText(const FXString& text, FXint s, FXbool notify) {
    insertStyledText(length, text.text(), text.length(), s, notify);
}

void myText::appendText(const FXchar* text, FXint n, FXbool notify) {
    insertStyledText(length, text, n, 0, notify);
}

void myText::appendText(const FXString& text, FXbool notify) {
    insertStyledText(length, text.text(), text.length(), 0, notify);
}

// The mirror image of an insertion: the notice has the removed text and its length, no inserted
// text, and style 0.
void myText::removeText(FXint pos, FXint n, FXbool notify) {
    FXString del;
    if (notify) extractText(del, pos, n);
    FXText::removeText(pos, n, FALSE);
    if (notify) notifyChange(SEL_DELETED, pos, 0, n, del, nullptr, 0);
}

void myText::setStyledText(const FXchar* text, FXint n, FXint s, FXbool notify) {
    FXText::setStyledText(text, n, s, FALSE);
    // A new content is announced as an insertion at position 0 with a deleted length of 0, so the
    // notice tells the target the new text but not what it replaced.
    if (notify) notifyChange(SEL_INSERTED, 0, s, 0, FXString(), text, n);
}

void myText::setStyledText(const FXString& text, FXint s, FXbool notify) {
    setStyledText(text.text(), text.length(), s, notify);
}

void myText::setText(const FXchar* text, FXint n, FXbool notify) {
    setStyledText(text, n, 0, notify);
}

void myText::setText(const FXString& text, FXbool notify) {
    setStyledText(text.text(), text.length(), 0, notify);
}

// ---------------------------------------------------------------------------
// Modes and content

myTextOwner* myText::owner() const {
    // Gives null when there is no target or the target is not a myTextOwner, so callers must check
    // the result.
    return dynamic_cast<myTextOwner*>(target);
}

bool myText::ownerShows(unsigned char mode) const {
    myTextOwner* o = owner();
    // Without an owner the answer is false for every mode.
    return o && o->getScreenMode() == mode;
}

void myText::setEditMode(bool edit) {
    // The typing style starts plain after a change of mode in either direction: with these four
    // cleared, typingStyle() gives 0.
    pendingBold = pendingUnderline = pendingStrikeout = pendingColour = false;
    setEditable(edit);
    if (!edit) {
        // A read-only area gets its bare addresses found and its caret removed. onBlink() then
        // lets the blink timer run out, as it does not set it again in a read-only area.
        detectBareUrls();
        drawCursor(0);
    }
}

void myText::warnMalformed() const {
    // The message and the page address are passed as arguments to a fixed format, so a percent
    // sign in them would be shown as it is. The cast is there because the box takes a non-const
    // owner and this method is const.
    myMessageBox::warning(
        const_cast<myText*>(this), MBOX_OK,
        langText("Malformed UTF-8 Characters", "Błędne dane o znakach diaktrycznych"), "%s%s",
        langText("This item contains at least one non-Unicode character.\n"
                 "All non-Unicode characters were filtered out before displaying.\n"
                 "If you have used current database with a non-Unicode (older) Tessavoran version (1.0.x or 1.1.x),\n"
                 "you should convert your database to Unicode, see: ",
                 "Ten element zawiera przynajmniej jeden znak z innego kodowania znaków niż Unicode.\n"
                 "Znaki te zostały pominięte.\n"
                 "Jeśli ta baza nauki była używana ze starszą wersją Tessavoran, niewspierającą Unicode "
                 "(tj. 1.0.x lub 1.1.x)\n"
                 "należy przekonwertować bazę na Unicode; szczegóły: "),
        langText(converterPageEnglish, converterPagePolish));
}

// Works on a copy, so the caller's string keeps its malformed bytes. The filtered text is in place
// before the warning opens, and the result is what the filter reported as removed, 0 for text that
// needed no change.
FXint myText::setTextFiltered(const FXString& text) {
    FXString kept = text;
    FXint removed = filterMalformedUtf8(kept, nullptr);
    FXText::setText(kept, FALSE);
    if (removed) warnMalformed();
    return removed;
}

FXString myText::getSelectedText() const {
    FXString s;
    // With no selection the result is an empty string.
    if (selendpos > selstartpos) extractText(s, selstartpos, selendpos - selstartpos);
    return s;
}

void myText::selectText(FXint pos, FXint len, bool notify) {
    // Both ends are forced into the text. With a length of 10, position 8 and len 5 select 8 to
    // 10; position -2 and len 5 select 0 to 3, because the end is worked out from the position as
    // it was given. A negative len gives an empty selection.
    FXint start = std::clamp(pos, 0, length);
    FXint end = std::clamp(pos + len, start, length);
    // The old range must be marked for repainting before its bounds are overwritten, or its
    // highlight would stay on the screen.
    if (selstartpos < selendpos) updateRange(selstartpos, selendpos);
    selstartpos = start;
    selendpos = end;
    anchorpos = start;
    if (start < end) updateRange(start, end);
    if (notify && target) {
        // The target receives the start and the length of the selection, not its start and end.
        FXint what[2] = {start, end - start};
        target->tryHandle(this, FXSEL(SEL_SELECTED, message), (void*)what);
    }
}

// The result has two meanings: with measureOnly it is the height needed in pixels, otherwise 1 if
// the height was changed and 0 if it already fitted. Three rows of 15 pixels with margins of 3
// need 51.
FXint myText::fitHeight(bool measureOnly) {
    FXint needed = nrows * font->getFontHeight() + margintop + marginbottom;
    if (measureOnly) return needed;
    if (needed == getHeight()) return 0;
    setHeight(needed);
    return 1;
}

bool myText::remove_catname(const char* name) {
    // The whole prefix must match byte for byte, including the space after the bracket. For the
    // name Bio that is "[Bio] ", 6 bytes, and the text loses them without a notice. Anything else
    // leaves the text alone and gives false.
    FXString prefix = FXStringFormat("[%s] ", name);
    if (length < prefix.length()) return false;
    FXString head;
    extractText(head, 0, prefix.length());
    if (head != prefix) return false;
    FXText::removeText(0, prefix.length(), FALSE);
    return true;
}

void myText::replace_catname(const char* name) {
    // The shortest "[...] " at the start, within the first line.
    if (length < 3 || getByte(0) != '[') return;
    FXint close = -1;
    // The condition i + 1 < length keeps the look at the following byte inside the text. A closing
    // bracket with no space after it does not end the name.
    for (FXint i = 1; i + 1 < length && getByte(i) != '\n'; i++) {
        if (getByte(i) == ']' && getByte(i + 1) == ' ') {
            close = i;
            break;
        }
    }
    if (close < 0) return;
    // The brackets stay and only what is between them is exchanged. In "[Bio] cell" close is 4, so
    // 3 bytes go from position 1 and the new name is inserted there.
    FXText::removeText(1, close - 1, FALSE);
    FXText::insertText(1, name, FXint(strlen(name)), FALSE);
}

// ---------------------------------------------------------------------------
// Style commands

template <class Change>
void myText::restyle(FXint start, FXint end, bool keepLinks, Change change) {
    // Two negative bounds stand for the current selection; the style commands rely on this when
    // they pass no range.
    if (start < 0 && end < 0) {
        start = selstartpos;
        end = selendpos;
    }
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    const FXint n = end - start;
    // An empty range changes nothing and leaves no undo step behind.
    if (n == 0) return;
    FXString before, after;
    extractStyle(before, start, n);
    after = before;
    // The differences are shorts because old minus new runs from -255 to 255, more than a byte can
    // hold. Adding a difference to the new style byte gives back the old one. The array is handed
    // to the undo step below, so it must not be freed here.
    short* deltas = new short[size_t(n)];
    for (FXint i = 0; i < n; i++) {
        FXuchar old = FXuchar(before[i]);
        // With keepLinks, characters of web links and bare addresses keep their style byte and get
        // a difference of 0, so a style command can run across a link without altering it.
        bool keep = keepLinks && (styleIsAWebLink(old) || isBareUrlChar(start + i));
        FXuchar now = keep ? old : FXuchar(change(old));
        after[i] = FXchar(now);
        deltas[i] = short(old - now);
    }
    FXText::changeStyle(start, after);
    recordUndoStep(this, new myTextChangeAttribute(this, deltas, start, end));
}

// Each character flips on its own: a selection whose first half is bold comes out with only the
// second half bold. With nothing selected, or while the owner's screen is idle, the command just
// beeps.
void myText::toggleStyleBits(FXuint bits, FXint start, FXint end) {
    if (selstartpos >= selendpos || ownerShows(SCREEN_IDLE)) {
        theApp->beep();
        return;
    }
    restyle(start, end, true, [bits](FXuchar s) { return s ^ bits; });
}

void myText::setStyleBits(FXuint bits, FXint start, FXint end) {
    // Unlike toggling, this gives the same result when repeated: characters that already have the
    // bits keep them.
    restyle(start, end, true, [bits](FXuchar s) { return s | bits; });
}

void myText::clearStyleBits(FXuint bits, FXint start, FXint end) {
    restyle(start, end, true, [bits](FXuchar s) { return s & ~bits; });
}

void myText::colorSelection(FXColor colour, bool textColour) {
    if (selstartpos >= selendpos) return;
    // An index of 0 means that no style could be had for this colour; the text then stays as it is
    // and the user hears a beep.
    FXint index = textColour ? newForeColorStyle(colour, true) : newBackColorStyle(colour, true);
    if (index == 0) {
        theApp->beep();
        return;
    }
    // Only the index part of the style byte is replaced, so bold, underline and strikeout survive
    // a change of colour. Links are not spared here, unlike in the bit commands.
    restyle(-1, -1, false, [index](FXuchar s) { return (s & ~MT_INDEX_MASK) | index; });
}

long myText::onCmdBoldSel(FXObject*, FXSelector, void*) {
    toggleStyleBits(MT_BOLD);
    return 1;
}

long myText::onCmdUnderlineSel(FXObject*, FXSelector, void*) {
    toggleStyleBits(MT_UNDERLINE);
    return 1;
}

long myText::onCmdStrikeSel(FXObject*, FXSelector, void*) {
    toggleStyleBits(MT_STRIKEOUT);
    return 1;
}

long myText::onUpdEditable(FXObject* sender, FXSelector, void*) {
    sender->handle(this, FXSEL(SEL_COMMAND, isEditable() ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

long myText::onUpdEditModeAndSelected(FXObject* sender, FXSelector, void*) {
    // A command that needs selected text in an editable area is greyed out as soon as either
    // condition fails.
    bool on = isEditable() && selstartpos < selendpos;
    sender->handle(this, FXSEL(SEL_COMMAND, on ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

// ---------------------------------------------------------------------------
// Typing style

FXint myText::typingStyle() const {
    // Builds the style byte for typed text from the pending switches. The last colour index is
    // remembered even while colour is off, but counts only when pendingColour is set.
    return (pendingBold ? MT_BOLD : 0) | (pendingUnderline ? MT_UNDERLINE : 0) |
           (pendingStrikeout ? MT_STRIKEOUT : 0) | (pendingColour ? lastStyleIndex : 0);
}

void myText::sendSwitch(FXSelector id, FXColor colour) {
    // The colour travels in the message's pointer argument as a number, so the receiver must cast
    // it back and not follow it.
    if (target) target->tryHandle(this, FXSEL(SEL_COMMAND, id), (void*)(FXuval)colour);
}

// Brings the style switches into line with the text at the selection or the caret. One and the
// same message stands for switching on and switching off, so it is sent only where the text
// disagrees with the pending flag; sending it in other cases would turn a correct switch the wrong
// way.
void myText::syncStyleButtons() {
    if (selstartpos < selendpos) {
        const FXint n = selendpos - selstartpos;
        FXint bold = 0, underline = 0, strike = 0, coloured = 0, colourIndex = 0;
        for (FXint p = selstartpos; p < selendpos; p++) {
            FXint s = getStyle(p);
            // The underline and colour of a link belong to the link, not to the user's choice, so
            // they are not counted. A selection that contains link characters therefore does not
            // pass as wholly underlined or wholly coloured.
            bool link = styleIsAWebLink(s) || isBareUrlChar(p);
            if (s & MT_BOLD) bold++;
            if ((s & MT_UNDERLINE) && !link) underline++;
            if (s & MT_STRIKEOUT) strike++;
            if ((s & MT_INDEX_MASK) && !link) {
                coloured++;
                colourIndex = s & MT_INDEX_MASK;
            }
        }
        // Only a selection that is all or nothing of a style moves its switch.
        if ((pendingBold && bold == 0) || (!pendingBold && bold == n)) sendSwitch(ids::ID_BOLD_SWITCH);
        // With 5 characters selected, an underline count of 5 turns the switch on if it was off, 0
        // turns it off if it was on, and 3 leaves it alone.
        if ((pendingUnderline && underline == 0) || (!pendingUnderline && underline == n))
            sendSwitch(ids::ID_UNDERLINE_SWITCH);
        if ((pendingStrikeout && strike == 0) || (!pendingStrikeout && strike == n)) sendSwitch(ids::ID_STRIKEOUT_SWITCH);
        // Colour has three cases: switch it off, switch it on with the selection's colour, or,
        // when it is on already, just send that colour to the button. Where the selection has
        // several colours, the one sent is that of its last coloured character.
        if (pendingColour && coloured == 0)
            sendSwitch(ids::ID_COLOR_SWITCH, 0);
        else if (!pendingColour && coloured == n)
            sendSwitch(ids::ID_COLOR_SWITCH, styleColour(colourIndex));
        else if (pendingColour && coloured == n)
            sendSwitch(ids::ID_COLOR_SWITCH_BUTTON, styleColour(colourIndex));
        FXint first = getStyle(selstartpos) & MT_INDEX_MASK;
        // Typing goes on in the colour of the first selected character. The flag is tested after
        // the messages above, so a change that their receiver made to it counts here.
        if (pendingColour && first) lastStyleIndex = first;
        return;
    }
    bool bold = false, underline = false, strike = false, coloured = false;
    FXint index = 0;
    if (length > 0) {
        // Without a selection the character before the caret decides, as typing would continue it;
        // at the very start it is the first character. dec() steps back over a whole UTF-8
        // character, not one byte. In an empty text all four styles count as off, which switches
        // off whatever is still on.
        FXint ref = cursorpos > 0 ? dec(cursorpos) : 0;
        FXint s = getStyle(ref);
        bool link = styleIsAWebLink(s) || isBareUrlChar(ref);
        bold = s & MT_BOLD;
        underline = (s & MT_UNDERLINE) && !link;
        strike = s & MT_STRIKEOUT;
        coloured = (s & MT_INDEX_MASK) && !link;
        index = coloured ? (s & MT_INDEX_MASK) : 0;
    }
    if (bold != pendingBold) sendSwitch(ids::ID_BOLD_SWITCH);
    if (underline != pendingUnderline) sendSwitch(ids::ID_UNDERLINE_SWITCH);
    if (strike != pendingStrikeout) sendSwitch(ids::ID_STRIKEOUT_SWITCH);
    // The switch message already carries the colour, so the button needs a message of its own only
    // when colour was on before and stays on.
    if (coloured != pendingColour)
        sendSwitch(ids::ID_COLOR_SWITCH, coloured ? styleColour(index) : 0);
    else if (coloured)
        sendSwitch(ids::ID_COLOR_SWITCH_BUTTON, styleColour(index));
    if (pendingColour && index) lastStyleIndex = index;
}

// ---------------------------------------------------------------------------
// Case change and cloze

long myText::onCmdChangeCase(FXObject*, FXSelector sel, void*) {
    if (selstartpos >= selendpos || ownerShows(SCREEN_IDLE)) {
        theApp->beep();
        return 1;
    }
    const FXint start = selstartpos, n = selendpos - selstartpos, cursor = cursorpos;
    FXString savedStyles, text;
    // The styles must be saved first, because replaceText() puts the new text in with style 0.
    // They go back on as the last step.
    extractStyle(savedStyles, start, n);
    extractText(text, start, n);
    if (FXSELID(sel) == ID_UPPER_CASE)
        text.upper();
    else
        text.lower();
    // Replacing with a notice lets the target see the case change as an ordinary SEL_REPLACED with
    // the old and the new text.
    replaceText(start, n, text, TRUE);
    setSelection(start, text.length(), TRUE);
    // The mapping may change the number of bytes, so the caret's old position is limited to the
    // new length.
    setCursorPos(std::min(cursor, length), FALSE);
    makePositionVisible(cursorpos);
    flags |= FLAG_CHANGED;
    modified = TRUE;
    // Each byte keeps its style; bytes the case mapping added stay plain.
    FXText::changeStyle(start, savedStyles.text(), std::min(n, text.length()));
    return 1;
}

// Moves the selected words to the answer area and leaves the cloze mark in their place. It does
// nothing without an owner, on the idle screen or without a selection.
long myText::onCmdCloze(FXObject*, FXSelector, void*) {
    myTextOwner* o = owner();
    if (!o || o->getScreenMode() == SCREEN_IDLE || selstartpos >= selendpos) return 1;
    myText* answer = o->clozeAnswerArea();
    // The word must be read before the selection is replaced further down.
    FXString word = getSelectedText();
    // The first word becomes the whole answer and later ones go on new lines: an answer "a" and
    // the word "b" give "a", a line break and "b".
    if (answer->getLength() == 0)
        answer->setTextFiltered(word);
    else
        answer->appendText("\n" + word, FALSE);
    // Neither area reports this edit, so steps recorded earlier would refer to positions that no
    // longer fit the text; the undo lists are therefore emptied right after it.
    FXText::replaceText(selstartpos, selendpos - selstartpos, theApp->clozestring, FALSE);
    o->clearUndoLists();
    return 1;
}

// ---------------------------------------------------------------------------
// Focus and caret

myText::~myText() {
    // This timer belongs to this class, so it must be cancelled here; otherwise it could go off
    // and send its message to a deleted object.
    getApp()->removeTimeout(this, ID_FOCUS_BLINK);
}

void myText::setFocus() {
    FXText::setFocus();
    // The caret is not started here but by onFocusBlink() once the delay is over. The switches are
    // brought up to date at once, for the place where the caret now stands.
    getApp()->addTimeout(this, ID_FOCUS_BLINK, focusBlinkDelay);
    syncStyleButtons();
}

long myText::onFocusIn(FXObject* sender, FXSelector sel, void* ptr) {
    // Calls the scroll area's handler and passes over FXText's own, which would start the caret by
    // itself without looking at the focus delay.
    FXScrollArea::onFocusIn(sender, sel, ptr);
    if (target) target->tryHandle(this, FXSEL(SEL_COMMAND, ids::ID_TEXT_FOCUSED), nullptr);
    // Starts the caret only if neither timer is pending: a waiting focus timer will start it soon,
    // and a running blink timer means it is blinking already.
    if (isEditable() && !getApp()->hasTimeout(this, ID_FOCUS_BLINK) && !getApp()->hasTimeout(this, ID_BLINK)) {
        getApp()->addTimeout(this, ID_BLINK, getApp()->getBlinkSpeed());
        drawCursor(FLAG_CARET);
    }
    return 1;
}

long myText::onFocusBlink(FXObject*, FXSelector, void*) {
    // Much can change during the delay, so everything is checked again: the focus may have moved
    // on, the area may have become read-only, or the blinking may have begun.
    if (hasFocus() && isEditable() && !getApp()->hasTimeout(this, ID_BLINK)) {
        getApp()->addTimeout(this, ID_BLINK, getApp()->getBlinkSpeed());
        drawCursor(FLAG_CARET);
    }
    return 1;
}

long myText::onBlink(FXObject*, FXSelector, void*) {
    if (isEditable()) {
        // Flipping the caret flag shows and hides the caret in turn. A timeout fires once, so it
        // is set again each time; in a read-only area it is not, and the blinking ends with the
        // caret hidden.
        drawCursor(flags ^ FLAG_CARET);
        getApp()->addTimeout(this, ID_BLINK, getApp()->getBlinkSpeed());
    } else {
        drawCursor(0);
    }
    return 1;
}

void myText::setCursorPos(FXint pos, FXbool notify) {
    // The base class moves the caret first and may draw it at the new place, so hiding it has to
    // come afterwards.
    FXText::setCursorPos(pos, notify);
    // A read-only area shows no caret.
    if (!isEditable()) drawCursor(0);
}
