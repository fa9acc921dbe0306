// The question and answer area: web links, the insertion path that typed,
// pasted and dropped text share, the keys that move between the areas, the
// clipboard and drag and drop.
#include <fxkeys.h>

#include <vector>

#include "editor/mytext.h"
#include "editor/utf8_filter.h"
#include "framework/app.h"
#include "framework/main_window_ids.h"
#include "framework/file_uri.h"
#include "framework/language.h"
#include "framework/media_files.h"
#include "framework/opener.h"

using ids = mainWindowIds;

namespace {

// The program's own clipboard type, the markup of the copied selection, and
// the address list of file managers. The main window registers the same names;
// registering a name again gives the same type.
FXDragType markupType(FXApp* app) {
    return app->registerDragType("TNQAWithTags");
}

FXDragType addressListType(FXApp* app) {
    return app->registerDragType("text/uri-list");
}

// The extension of path's last component, lower-cased ("" without one).
FXString lowerExtension(const FXString& path) {
    // The last dot counts only after the last slash: "/a.b/pic" has its dot at 2 and slash at 4
    // and gives "", while "x.PNG" gives "png".
    FXint dot = path.rfind('.'), slash = path.rfind('/');
    if (dot < 0 || dot < slash) return FXString();
    return path.mid(dot + 1, path.length() - dot - 1).lower();
}

// Bytes below 0x80 are copied as they are; a higher byte becomes the two UTF-8 bytes of the same
// code point, so 0xE9 turns into 0xC3 0xA9.
FXString fromLatin1(const FXuchar* data, FXuint size) {
    FXString out;
    for (FXuint i = 0; i < size; i++) {
        if (data[i] < 0x80) {
            out.append(FXchar(data[i]));
        } else {
            out.append(FXchar(0xC0 | (data[i] >> 6)));
            out.append(FXchar(0x80 | (data[i] & 0x3F)));
        }
    }
    return out;
}

// Pairs are joined low byte first: 0x41 0x01 gives 0x0141. A single trailing byte is dropped by
// the i + 1 < size test.
FXString fromUtf16LittleEndian(const FXuchar* data, FXuint size) {
    std::vector<FXnchar> units;
    for (FXuint i = 0; i + 1 < size; i += 2) units.push_back(FXnchar(data[i] | (data[i + 1] << 8)));
    return units.empty() ? FXString() : FXString(units.data(), FXint(units.size()));
}

// The text of a drag or clipboard type as UTF-8; false when it has no data.
bool transferText(const FXWindow* w, FXDNDOrigin origin, FXDragType type, FXString& text) {
    FXuchar* data = nullptr;
    FXuint size = 0;
    // text stays untouched on failure, so callers can try one type after another with the same
    // variable.
    if (!w->getDNDData(origin, type, data, size)) return false;
    if (type == FXWindow::utf16Type)
        text = fromUtf16LittleEndian(data, size);
    else if (type == FXWindow::stringType || type == FXWindow::textType)
        text = fromLatin1(data, size);
    else
        text = FXString(reinterpret_cast<const FXchar*>(data), FXint(size));
    // The fetched buffer is ours to free; by now each branch has copied its bytes into text.
    FXFREE(&data);
    return true;
}

bool isUrlDelimiter(char c, char first) {
    return c == first || c == ' ' || c == '\n' || c == '\t';
}

}  // namespace

// ---------------------------------------------------------------------------
// Web links

void myText::insertWebLink(const FXString& name, const FXString& address) {
    // Index 0 means that no style entry could be had; the text is then left as it was.
    FXint index = newLinkStyle(address, true);
    if (!index) {
        theApp->beep();
        return;
    }
    insertStyledText(cursorpos, name, index | MT_UNDERLINE, TRUE);
}

void myText::updateWebLink(const FXString& name, const FXString& address) {
    // Kept because the replacement below can move the cursor. The end-of-text test on the next
    // line must come first, since getStyle may only be asked about an existing character.
    const FXint at = cursorpos;
    if (at >= length || (!styleIsAWebLink(getStyle(at)) && bareUrlAt(at).empty())) return;
    // Links to one address share an index: the changed link takes the index
    // of its new address (or a free one) instead of retargeting the others.
    FXint index = newLinkStyle(address, true);
    if (!index) {
        theApp->beep();
        return;
    }
    // The whole run around the cursor is replaced, so a cursor anywhere inside the link changes
    // all of its name.
    FXint start, end;
    styleRunAt(at, start, end);
    replaceStyledText(start, end - start, name, index | MT_UNDERLINE, TRUE);
    // The new name may be shorter: a cursor at 10 in a text that shrinks to 8 bytes is put at 8.
    setCursorPos(std::min(at, length), FALSE);
}

// A styled link has its name in the text and its address in links, under the style index without
// the flag bits. A bare address serves as both name and address.
bool myText::getLinkAtCursor(FXString& name, FXString& address) {
    if (!linkAtPos(cursorpos)) return false;
    FXint index = getStyle(cursorpos) & MT_INDEX_MASK;
    if (styleIsAWebLink(index)) {
        name = styleRunText(cursorpos);
        address = links[index];
        return true;
    }
    name = address = bareUrlAt(cursorpos);
    return !address.empty();
}

// Scans a copy of the whole content taken from position 0, so an offset in the copy is also a
// position in the widget and can be used for its style bytes.
void myText::detectBareUrls() {
    FXString text;
    extractText(text, 0, length);
    char firstDelimiter = ' ';
    for (FXint from = 0;;) {
        FXint start = text.find("http://", from);
        if (start < 0) break;
        FXint after = start + 7;
        if (after >= text.length() || Ascii::isSpace(text[after])) break;
        if (start > 0) {
            switch (text[start - 1]) {
            case '(': firstDelimiter = ')'; break;
            case '<': firstDelimiter = '>'; break;
            case '[': firstDelimiter = ']'; break;
            case '{': firstDelimiter = '}'; break;
            }
        }
        FXint end = after;
        while (end < text.length() && !isUrlDelimiter(text[end], firstDelimiter)) end++;
        // Moved on before the test below, so that skipping an address that is already a link
        // cannot find the same one again.
        from = end;
        bool taken = false;
        // One character already styled as a link is enough to leave the address alone. Repeated
        // calls therefore neither recolour a web link nor use up further style entries.
        for (FXint i = start; i < end && !taken; i++) taken = styleIsAWebLink(getStyle(i)) || isBareUrlChar(i);
        if (taken) continue;
        FXint index = newForeColorStyle(LINK_BLUE, false);
        if (!index) break;
        // The style byte is overwritten as a whole, so bold or strike-out set on the address
        // before is lost.
        FXText::changeStyle(start, end - start, index | MT_UNDERLINE);
    }
}

void myText::openLinkAt(FXint pos) {
    FXString address = linkUrlAt(pos);
    if (address.empty() || !openLink(address)) theApp->beep();
}

long myText::onMotion(FXObject* sender, FXSelector sel, void* ptr) {
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    FXint pos = getPosAt(ev->win_x, ev->win_y);
    FXString help;
    bool clickable = false;
    if (linkAtPos(pos)) {
        // In visual mode a plain click opens a link; in edit mode it has to place the cursor, so
        // Ctrl is required. onLeftBtnRelease applies the same rule and must stay in step with this
        // one.
        clickable = !isEditable() || (ev->state & CONTROLMASK);
        help = linkUrlAt(pos);
        if (!clickable)
            help += langText(" (links are clickable in edit mode only when Ctrl is pressed)",
                             " (odnośniki są klikalne w trybie edycji jeśli przyciśnięty jest Ctrl)");
    }
    // Motion events come in quick succession; the help and the refresh are touched only when the
    // pointer enters, leaves or changes links, or when Ctrl changes the hint.
    if (help != linkHelp) {
        linkHelp = help;
        setHelpText(help);
        getApp()->refresh();
    }
    setDefaultCursor(getApp()->getDefaultCursor(clickable ? DEF_HAND_CURSOR : DEF_TEXT_CURSOR));
    return FXText::onMotion(sender, sel, ptr);
}

long myText::onLeftBtnRelease(FXObject* sender, FXSelector sel, void* ptr) {
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    FXint pos = getPosAt(ev->win_x, ev->win_y);
    // Either the click opens the link under the pointer, or it was ordinary editing or selecting
    // and the style buttons follow the new cursor position.
    if ((isEditable() && !(ev->state & CONTROLMASK)) || !linkAtPos(pos))
        syncStyleButtons();
    else
        openLinkAt(pos);
    return FXText::onLeftBtnRelease(sender, sel, ptr);
}

long myText::onLeftBtnPress(FXObject* sender, FXSelector sel, void* ptr) {
    // The toolkit goes first because it sets the cursor and clears the selection; selecting the
    // placeholder before that would have no effect.
    long handled = FXText::onLeftBtnPress(sender, sel, ptr);
    if (isEditable()) {
        FXString text = getText();
        // A placeholder goes at the first typed character.
        if (text == langText("Type answer here.", "Tutaj wpisz odpowiedź.") ||
            text == langText("Type question here.", "Tutaj wpisz pytanie."))
            selectText(0, length, false);
    }
    return handled;
}

long myText::onMiddleBtnPress(FXObject*, FXSelector, void*) {
    // The middle button switches modes: it saves when editing and starts editing otherwise. The
    // toolkit's press handler is not called.
    if (target) target->tryHandle(this, FXSEL(SEL_COMMAND, isEditable() ? ids::ID_SAVE_EDIT : ids::ID_EDIT_MODE), nullptr);
    return 1;
}

// ---------------------------------------------------------------------------
// Insertion

bool myText::handOverMedia(const FXString& text) {
    FXString path;
    if (fileUriToPath(firstUriOf(text), path)) {
        FXString ext = lowerExtension(path);
        // The extension alone decides, images before sounds. Any other file is refused here, and
        // onCmdInsertString then inserts its address as text.
        FXSelector id = isImageFile(ext.text()) ? ids::ID_DROP_IMAGE : isSoundFile(ext.text()) ? ids::ID_DROP_SOUND : 0;
        if (!id) return false;
        if (target) target->tryHandle(this, FXSEL(SEL_COMMAND, id), &path);
        return true;
    }
    if (text.left(4) != "http") return false;
    FXint query = text.find('?');
    if (!isImageFile(lowerExtension(query < 0 ? text : text.left(query)).text())) return false;
    FXString address = text;
    if (target) target->tryHandle(this, FXSEL(SEL_COMMAND, ids::ID_DROP_IMAGE), &address);
    return true;
}

void myText::insertAtPlace(const FXString& text, const FXchar* styleBytes, FXint s) {
    FXint pos = cursorpos, ndel = 0;
    // A selection is replaced only if the cursor is inside or at its edge: with 3 to 7 selected
    // and the cursor at 7, four bytes from 3 on are replaced. Otherwise nothing is deleted.
    if (selstartpos < selendpos && selstartpos <= cursorpos && cursorpos <= selendpos) {
        pos = selstartpos;
        ndel = selendpos - selstartpos;
    }
    replaceStyledText(pos, ndel, text, s, TRUE);
    // Styles per byte can be laid over the text only once it is in the buffer; styleBytes needs
    // one entry for each byte of text.
    if (styleBytes && text.length() > 0) FXText::changeStyle(pos, styleBytes, text.length());
    killSelection(TRUE);
    setCursorPos(pos + text.length(), TRUE);
    makePositionVisible(cursorpos);
    flags |= FLAG_CHANGED;
    modified = TRUE;
}

long myText::onCmdInsertString(FXObject*, FXSelector, void* ptr) {
    if (!isEditable()) {
        theApp->beep();
        return 1;
    }
    const FXchar* bytes = static_cast<const FXchar*>(ptr);
    FXString text(bytes ? bytes : "");
    // Pasted and dropped bytes come from other programs: malformed UTF-8
    // never reaches the text.
    filterMalformedUtf8(text, nullptr);
    if (handOverMedia(text)) return 1;
    // The length limit is that of the local style array. Longer text goes in literally, tags
    // included, in the typing style; parsed markup brings its own styles instead.
    if (text.contains('<') && text.length() < MT_MARKUP_LIMIT) {
        FXchar styleBytes[MT_MARKUP_LIMIT];
        FXString plain = parseMarkup(text.text(), styleBytes);
        insertAtPlace(plain, styleBytes, 0);
    } else {
        insertAtPlace(text, nullptr, typingStyle());
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Keys

long myText::onKeyPress(FXObject* sender, FXSelector sel, void* ptr) {
    // A copy, because Shift is cleared below for Backspace and the caller's event must not change.
    FXEvent ev = *static_cast<const FXEvent*>(ptr);
    const bool shift = ev.state & SHIFTMASK;
    const bool firstRow = cursorrow == 0, lastRow = cursorrow >= nrows - 1;
    auto toOwner = [this](FXSelector id) {
        return target ? target->tryHandle(this, FXSEL(SEL_COMMAND, id), nullptr) : 0;
    };
    auto extendTo = [this](FXint pos) {
        // The anchor is set only when nothing is selected yet, and before the cursor moves, so
        // that the selection starts at the old cursor; an existing selection is extended.
        if (selstartpos >= selendpos) setAnchorPos(cursorpos);
        setCursorPos(pos, TRUE);
        extendSelection(pos, SELECT_CHARS, TRUE);
        makePositionVisible(pos);
        return 1L;
    };
    bool moves = false;
    switch (ev.code) {
    case KEY_Tab:
    case KEY_KP_Tab:
    case KEY_ISO_Left_Tab:
        // Reported as unhandled, so Tab puts no character into the text.
        return 0;
    case KEY_Return:
    case KEY_KP_Enter:
        if (ownerShows(SCREEN_FIND)) return toOwner(ids::ID_OK);
        break;
    case KEY_BackSpace:
        ev.state &= ~SHIFTMASK;
        break;
    case KEY_Left:
    case KEY_KP_Left:
        // At the very start there is nothing further left, so the key asks the target to focus the
        // question area. Right, Up, Down and the page keys leave at their edges in the same way.
        if (cursorpos == 0) return toOwner(ids::ID_FOCUS_QUESTION);
        moves = true;
        break;
    case KEY_Right:
    case KEY_KP_Right:
        if (cursorpos >= length) return toOwner(ids::ID_FOCUS_ANSWER);
        moves = true;
        break;
    case KEY_Up:
    case KEY_KP_Up:
        // Shift on the first row selects up to the start of the text instead of leaving the area.
        if (firstRow) return shift ? extendTo(0) : toOwner(ids::ID_FOCUS_QUESTION);
        moves = true;
        break;
    case KEY_Page_Up:
    case KEY_KP_Page_Up:
        if (firstRow) return toOwner(ids::ID_FOCUS_QUESTION);
        moves = true;
        break;
    case KEY_Down:
    case KEY_KP_Down:
        if (lastRow) return shift ? extendTo(length) : toOwner(ids::ID_FOCUS_ANSWER);
        moves = true;
        break;
    case KEY_Page_Down:
    case KEY_KP_Page_Down:
        if (lastRow) return toOwner(ids::ID_FOCUS_ANSWER);
        moves = true;
        break;
    }
    long handled = FXText::onKeyPress(sender, sel, &ev);
    // Has to follow the toolkit's handler, which moves the cursor that the buttons are matched to.
    if (moves) syncStyleButtons();
    return handled;
}

// ---------------------------------------------------------------------------
// Clipboard

long myText::onCmdCopySel(FXObject*, FXSelector, void*) {
    if (selstartpos >= selendpos) return 1;
    const FXDragType types[] = {stringType, textType, utf8Type, utf16Type, markupType(getApp())};
    // Both forms are copied at once, so later edits do not alter what is pasted; without ownership
    // the earlier copies stay.
    if (acquireClipboard(types, ARRAYNUMBER(types))) {
        clipped = getSelectedText();
        markupClip = getMarkup(selstartpos, selendpos);
    }
    return 1;
}

void myText::keepClipboardText(const FXString& text) {
    const FXDragType types[] = {stringType, textType, utf8Type, utf16Type};
    if (acquireClipboard(types, ARRAYNUMBER(types))) {
        clipped = text;
        // The markup type is not offered here, and emptying the markup keeps that of an earlier
        // copy from lingering beside the new text.
        markupClip = FXString();
    }
}

long myText::onCmdCutSel(FXObject* sender, FXSelector sel, void* ptr) {
    if (!isEditable()) {
        theApp->beep();
        return 1;
    }
    if (selstartpos >= selendpos) return 1;
    // Must run before the deletion, while the selection still exists.
    onCmdCopySel(sender, sel, ptr);
    handle(this, FXSEL(SEL_COMMAND, ID_DELETE_SEL), nullptr);
    return 1;
}

long myText::onClipboardRequest(FXObject* sender, FXSelector sel, void* ptr) {
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    if (ev->target == markupType(getApp())) {
        FXuchar* data;
        // The extra byte keeps the allocation above zero for empty markup; it is not counted in
        // the size passed on. The buffer then belongs to the toolkit.
        FXMALLOC(&data, FXuchar, markupClip.length() + 1);
        memcpy(data, markupClip.text(), size_t(markupClip.length()));
        setDNDData(FROM_CLIPBOARD, ev->target, data, FXuint(markupClip.length()));
        return 1;
    }
    return FXText::onClipboardRequest(sender, sel, ptr);
}

long myText::onCmdPasteSel(FXObject*, FXSelector, void*) {
    if (!isEditable()) {
        theApp->beep();
        return 1;
    }
    if (selstartpos < selendpos) handle(this, FXSEL(SEL_COMMAND, ID_DELETE_SEL), nullptr);
    FXString text;
    // The richest form comes first: markup keeps the styles, the Unicode types keep characters
    // that Latin-1 lacks. The first type with data wins.
    for (FXDragType type : {markupType(getApp()), utf8Type, utf16Type, stringType}) {
        if (transferText(this, FROM_CLIPBOARD, type, text)) {
            handle(this, FXSEL(SEL_COMMAND, ID_INSERT_STRING), (void*)text.text());
            break;
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Drag and drop

long myText::onDNDMotion(FXObject*, FXSelector, void*) {
    // One offered type is enough. An action other than copy or move is answered with 1 but not
    // accepted.
    for (FXDragType type : {textType, stringType, utf8Type, utf16Type, addressListType(getApp())}) {
        if (offeredDNDType(FROM_DRAGNDROP, type)) {
            FXDragAction action = inquireDNDAction();
            if (action == DRAG_COPY || action == DRAG_MOVE) acceptDrop(action);
            return 1;
        }
    }
    return 0;
}

long myText::onDNDDrop(FXObject* sender, FXSelector sel, void* ptr) {
    drawCursor(0);
    if (FXWindow::onDNDDrop(sender, sel, ptr)) return 1;
    if (!isEditable()) return 0;
    FXString text;
    const FXDragType addresses = addressListType(getApp());
    for (FXDragType type : {utf8Type, utf16Type, textType, addresses}) {
        if (!transferText(this, FROM_DRAGNDROP, type, text)) continue;
        // A file manager may drop several addresses; only the first is used.
        if (type == addresses) text = firstUriOf(text);
        if (inquireDNDAction() == DRAG_MOVE) {
            FXuchar* junk = nullptr;
            FXuint size = 0;
            // Asking for the delete type tells the source of a move to remove its data, so it
            // comes after the text has been fetched. The reply itself is discarded.
            if (getDNDData(FROM_DRAGNDROP, deleteType, junk, size)) FXFREE(&junk);
        }
        handle(this, FXSEL(SEL_COMMAND, ID_INSERT_STRING), (void*)text.text());
        return 1;
    }
    return 0;
}
