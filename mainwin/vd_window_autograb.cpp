// Auto-grab-clipboard mode: Input started with the right mouse button (or
// Shift with its key) watches the system clipboard and builds items from the
// texts copied in other programs: the first new text becomes the question,
// the next the answer, and the one after that sends the pair to the queue and
// becomes the next question.
#include "mainwin/vd_window.h"
#include "engine/items.h"
#include "framework/app.h"
#include "framework/language.h"
#include "mainwin/item_texts.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <poll.h>

namespace {

const FXuint FIRST_POLL_MS = 400;  // from the start of the mode to the first look
const FXuint POLL_MS = 200;        // between looks
const FXuint MODAL_POLL_MS = 800;  // between looks while a modal dialog runs
// How long an owner may take to hand over its text; a silent owner must not
// freeze the window.
const int CONVERSION_WAIT_MS = 1000;
// The longest text asked for, in 32-bit units of the property.
const long PROPERTY_UNITS = 8192;

enum ClipboardRead { CLIPBOARD_NONE, CLIPBOARD_TEXT, CLIPBOARD_FAILED };

// Waits for the owner's answer to our conversion request on window.
bool waitSelectionNotify(Display* display, Window window, XEvent* event) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(CONVERSION_WAIT_MS);
    pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    while (!XCheckTypedWindowEvent(display, window, SelectionNotify, event)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        poll(&connection, 1, 5);
    }
    return true;
}

FXString latin1ToUtf8(const unsigned char* bytes, unsigned long length) {
    FXString text;
    for (unsigned long i = 0; i < length; i++) {
        if (bytes[i] < 0x80) {
            text.append(static_cast<FXchar>(bytes[i]));
        } else {
            text.append(static_cast<FXchar>(0xC0 | (bytes[i] >> 6)));
            text.append(static_cast<FXchar>(0x80 | (bytes[i] & 0x3F)));
        }
    }
    return text;
}

// The clipboard's text as another program serves it, converted into the
// window's property "_TN_DDE": UTF-8 text, else Latin-1 text made UTF-8.
ClipboardRead convertClipboard(Display* display, Window window, Atom clipboard, FXString& text) {
    Atom property = XInternAtom(display, "_TN_DDE", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom targets[2] = {utf8, XA_STRING};
    for (Atom target : targets) {
        XDeleteProperty(display, window, property);
        XConvertSelection(display, clipboard, target, property, window, CurrentTime);
        XEvent event;
        if (!waitSelectionNotify(display, window, &event)) return CLIPBOARD_FAILED;
        if (event.xselection.property == None) continue;  // the owner has no text of that type
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, property, 0, PROPERTY_UNITS, True, AnyPropertyType, &type, &format,
                               &count, &after, &data) != Success ||
            !data)
            return CLIPBOARD_FAILED;
        unsigned long length = count * static_cast<unsigned long>(format) / 8;
        if (target == utf8)
            text.assign(reinterpret_cast<const FXchar*>(data), static_cast<FXint>(length));
        else
            text = latin1ToUtf8(data, length);
        XFree(data);
        return CLIPBOARD_TEXT;
    }
    return CLIPBOARD_FAILED;
}

}  // namespace

// CLIPBOARD_NONE when nobody holds the clipboard or one of our text areas
// does (a copy inside the item is not a new text to grab).
static ClipboardRead readClipboard(vd_window* w, FXString& text) {
    Display* display = static_cast<Display*>(w->getApp()->getDisplay());
    Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    Window owner = XGetSelectionOwner(display, clipboard);
    if (owner == None || w->questionArea->hasClipboard() || w->answerArea->hasClipboard()) return CLIPBOARD_NONE;
    // Another window of ours answers only from our own event loop, which
    // the toolkit serves without a round trip.
    if (w->getApp()->findWindowWithId(owner))
        return w->getDNDData(FROM_CLIPBOARD, FXWindow::utf8Type, text) ? CLIPBOARD_TEXT : CLIPBOARD_FAILED;
    return convertClipboard(display, static_cast<Window>(w->id()), clipboard, text);
}

void vd_window::startAutoGrab() {
    questionArea->setTextFiltered("");
    answerArea->setTextFiltered("");
    switch (theApp->status_bar_verbosity) {
    case 0:
    case 1:
        setStatusText(langText("Auto-grab-clipboard mode activated, see \"Auto-grab-clipboard mode\" in \"Help\" menu "
                               "for more info.",
                               "Tryb przechwytywania schowka włączony, więcej informacji w \"Przechwytywanie schowka\" "
                               "w menu \"Pomoc\"."));
        break;
    case 2:
        setStatusText(langText("Auto-grab-clipboard mode activated.", "Tryb przechwytywania schowka włączony."));
        break;
    case 3: setStatusText(""); break;
    }
    getApp()->addTimeout(this, ID_CLIPBOARD_POLL, FIRST_POLL_MS);
}

long vd_window::onClipboardPoll(FXObject*, FXSelector, void*) {
    if (getApp()->getModalWindow()) {
        getApp()->addTimeout(this, ID_CLIPBOARD_POLL, MODAL_POLL_MS);
        return 1;
    }
    if (screenMode != SCREEN_INPUT || inputState == 0) {
        inputState = 0;
        return 1;
    }
    FXString text;
    switch (readClipboard(this, text)) {
    case CLIPBOARD_NONE:
        grabbedTexts[0] = grabbedTexts[1] = FXString();
        if (inputState == 1) inputState = 2;
        grabbedSlot ^= 1;
        break;
    case CLIPBOARD_TEXT:
        grabbedTexts[grabbedSlot] = text.trim();
        if (inputState == 1) {
            // What the clipboard held when the mode started is not grabbed.
            grabbedTexts[grabbedSlot ^ 1] = grabbedTexts[grabbedSlot];
            inputState = 2;
        } else if (grabbedTexts[grabbedSlot] != grabbedTexts[grabbedSlot ^ 1]) {
            takeGrabbedText(grabbedTexts[grabbedSlot]);
        }
        grabbedSlot ^= 1;
        break;
    case CLIPBOARD_FAILED: break;
    }
    getApp()->addTimeout(this, ID_CLIPBOARD_POLL, POLL_MS);
    return 1;
}

// Every occurrence of part in the area replaced by cloze; the search goes on
// after the inserted cloze, so a cloze that holds part cannot loop.
static void replaceEveryOccurrence(myText* area, const FXString& part, const FXString& cloze) {
    FXString text = area->getText();
    for (FXint pos = text.find(part); pos >= 0; pos = text.find(part, pos)) {
        area->replaceText(pos, part.length(), cloze);
        text.replace(pos, part.length(), cloze);
        pos += cloze.length();
    }
}

// A grabbed text goes into the next empty area; with both full, the pair is
// stored first. A forbidden element only rings the bell here: the pair is
// defused when it is stored.
void vd_window::takeGrabbedText(const FXString& text) {
    bool questionEmpty = questionArea->getLength() == 0;
    bool answerEmpty = answerArea->getLength() == 0;
    FXint length = 0;
    if (!questionEmpty && !answerEmpty) {
        storeGrabbedPair(text);
    } else if (!questionEmpty) {
        if (theApp->autograb_replace_questionpart && text.length() >= 4)
            replaceEveryOccurrence(questionArea, text, theApp->clozestring);
        answerArea->setTextFiltered(text);
        if (findForbiddenElement(answerArea->getText(), &length) >= 0) theApp->beep();
        answerArea->undoList.clear();
        answerArea->undoList.mark();
    } else {
        questionArea->setTextFiltered(text);
        if (findForbiddenElement(questionArea->getText(), &length) >= 0) theApp->beep();
        questionArea->undoList.clear();
        questionArea->undoList.mark();
    }
}

void vd_window::storeGrabbedPair(const FXString& text) {
    storeInputInQueue();
    emptyInputAreas();
    questionArea->setTextFiltered(text);
}
