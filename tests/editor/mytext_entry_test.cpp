// Text brought into and out of the area: web links (inserted, detected,
// hovered and followed with a stand-in browser), the insertion path of typed,
// pasted and dropped text, the clipboard, drag and drop from another window,
// the keys that move between the areas, and typing through the real keyboard.
#include "text_area_fixture.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "temp_dir.h"
#include "gui/input_lock.h"
#include "process_state.h"

namespace editortest {
namespace {

using ids = mainWindowIds;

// A window of "another program" that offers one text on the clipboard, or
// drags it when the left button is pressed on it and the pointer moves.
class TextSource : public FXFrame {
    FXDECLARE(TextSource)
public:
    TextSource(FXComposite* parent, FXDragType type, const FXString& payload)
        : FXFrame(parent, FRAME_RAISED | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, 120, 40), type_(type),
          payload_(payload) {
        flags |= FLAG_ENABLED;
    }
    void offerOnClipboard() { acquireClipboard(&type_, 1); }

    long onClipboardRequest(FXObject*, FXSelector, void* ptr) {
        if (static_cast<FXEvent*>(ptr)->target != type_) return 0;
        setDNDData(FROM_CLIPBOARD, type_, payload_);
        return 1;
    }
    long onDNDRequest(FXObject*, FXSelector, void* ptr) {
        if (static_cast<FXEvent*>(ptr)->target != type_) return 0;
        setDNDData(FROM_DRAGNDROP, type_, payload_);
        return 1;
    }
    long onPress(FXObject*, FXSelector, void*) {
        grab();
        return 1;
    }
    long onMotion(FXObject*, FXSelector, void* ptr) {
        if (!grabbed()) return 0;
        const FXEvent* ev = static_cast<FXEvent*>(ptr);
        if (!isDragging()) beginDrag(&type_, 1);
        handleDrag(ev->root_x, ev->root_y, DRAG_COPY);
        return 1;
    }
    long onRelease(FXObject*, FXSelector, void*) {
        ungrab();
        if (isDragging()) endDrag(didAccept() != DRAG_REJECT);
        return 1;
    }

private:
    TextSource() {}
    TextSource(const TextSource&);
    TextSource& operator=(const TextSource&);
    FXDragType type_ = 0;
    FXString payload_;
};

// clang-format off
FXDEFMAP(TextSource) TextSourceMap[] = {
    FXMAPFUNC(SEL_CLIPBOARD_REQUEST, 0, TextSource::onClipboardRequest),
    FXMAPFUNC(SEL_DND_REQUEST, 0, TextSource::onDNDRequest),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, TextSource::onPress),
    FXMAPFUNC(SEL_MOTION, 0, TextSource::onMotion),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, TextSource::onRelease),
};
// clang-format on
FXIMPLEMENT(TextSource, FXFrame, TextSourceMap, ARRAYNUMBER(TextSourceMap))

class TextEntry : public TextAreaTest {
protected:
    TempDir bin, work;
    std::string record;
    ScopedEnv path{"PATH", bin.path()};  // only the stand-in browser is found

    void SetUp() override {
        TextAreaTest::SetUp();
        record = work.file("browser-args");
        // A browser that writes down its arguments, one a line.
        bin.write("sensible-browser",
                  "#!/bin/sh\n"
                  "PATH=/usr/bin:/bin\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + record + ".tmp\"\n"
                  "mv \"" + record + ".tmp\" \"" + record + "\"\n",
                  0755);
    }

    void TearDown() override {
        TextAreaTest::TearDown();
        if (alone) gui::releaseServerInput();
    }

    // For the tests that use the real pointer, keyboard or clipboard (all
    // the display's, shared by the tests running beside), or that a stray
    // real click would disturb: they run while no other test gives real
    // input, and their window goes to the screen's bottom right, where tests
    // running beside them put none.
    void runAlone() {
        gui::holdServerInput();
        alone = true;
        FXWindow* root = app()->getRootWindow();
        window->move(root->getWidth() - window->getWidth(), root->getHeight() - window->getHeight());
        settle();
    }
    bool alone = false;  // the display's input lock is held

    std::string browserArguments() {
        runUntil([&] { return !read_file(record).empty(); });
        return read_file(record);
    }

    // A click of the left button on the first character of the area.
    void clickFirstCharacter(myText* area, FXuint state = 0) {
        FXint x = area->getMarginLeft() + 2, y = area->getMarginTop() + 2;
        mouse(area, SEL_LEFTBUTTONPRESS, x, y, state);
        mouse(area, SEL_LEFTBUTTONRELEASE, x, y, state);
    }

    // The other program's window, at the screen's bottom left, where the
    // windows of tests running beside this one do not come.
    TextSource* source(FXDragType type, const FXString& payload) {
        FXMainWindow* other = new FXMainWindow(app(), "other", nullptr, nullptr, DECOR_NONE, 0,
                                               app()->getRootWindow()->getHeight() - 60, 140, 60);
        TextSource* s = new TextSource(other, type, payload);
        other->create();
        other->show();
        settle();
        return s;
    }
    static void close(TextSource* s) { delete s->getShell(); }

    // Drags from the source onto the bottom right of the area with the real
    // pointer, both windows raised above those of other tests.
    void dragOnto(TextSource* from, myText* to) {
        input().focus(from);
        input().focus(to);
        input().moveTo(from);
        input().pressButton(1);
        runUntilIdle();
        for (int i = 5; i >= 1; i--) {
            input().moveTo(to, to->getWidth() - 20 * i, to->getHeight() - 20);
            runUntilIdle();
        }
        settleDrag();
        runUntil([&] { return from->didAccept() != DRAG_REJECT; });
        input().releaseButton(1);
    }
};

TEST_F(TextEntry, AFollowedLinkReachesTheBrowserAsOneArgumentAndRunsNothing) {
    runAlone();
    ScopedWorkingDir inWork(work.path());
    ASSERT_TRUE(inWork.moved());
    const std::string address = "http://example.com/\"$(touch P1)`touch P2`;touch P3 & 'x'>P4";
    answer->setMarkup(("<a href=\"" + address + "\">odnośnik</a> dalej").c_str());
    answer->setEditMode(false);
    clickFirstCharacter(answer);
    EXPECT_EQ(browserArguments(), address + "\n");
    for (const char* p : {"P1", "P2", "P3", "P4"}) EXPECT_NE(access(work.file(p).c_str(), F_OK), 0) << p;

    // In edit mode a plain click places the caret; Ctrl and a click follow.
    remove(record.c_str());
    answer->setEditMode(true);
    clickFirstCharacter(answer);
    runFor(300);
    EXPECT_EQ(read_file(record), "");
    clickFirstCharacter(answer, CONTROLMASK);
    EXPECT_EQ(browserArguments(), address + "\n");
}

TEST_F(TextEntry, LinksThatAreNoWebAddressesAreNeverRun) {
    runAlone();
    gui::BellCounter bells(app());
    const std::string script = bin.file("sensible-browser");
    for (const std::string& target : {"file://" + script, script, std::string("javascript:alert(1)")}) {
        remove(record.c_str());
        answer->setMarkup(("<a href=\"" + target + "\">x</a>").c_str());
        answer->setEditMode(false);
        clickFirstCharacter(answer);
        runFor(200);
        EXPECT_EQ(read_file(record), "") << target;
    }
    EXPECT_TRUE(runUntil([&] { return bells.count() >= 3; }));
    EXPECT_EQ(bells.count(), 3);
}

TEST_F(TextEntry, HoveringALinkShowsItsAddress) {
    question->setMarkup("<a href=\"http://example.com/a\">link</a> text");
    FXEvent ev{};
    ev.type = SEL_MOTION;
    ev.win_x = question->getMarginLeft() + 2;
    ev.win_y = question->getMarginTop() + 2;
    question->handle(question, FXSEL(SEL_MOTION, 0), &ev);
    EXPECT_STREQ(question->getHelpText().text(),
                 "http://example.com/a (links are clickable in edit mode only when Ctrl is pressed)");
    ev.state = CONTROLMASK;
    question->handle(question, FXSEL(SEL_MOTION, 0), &ev);
    EXPECT_STREQ(question->getHelpText().text(), "http://example.com/a");
    ev.win_x = question->getWidth() - 5;
    ev.win_y = question->getHeight() - 5;
    question->handle(question, FXSEL(SEL_MOTION, 0), &ev);
    EXPECT_STREQ(question->getHelpText().text(), "");
}

TEST_F(TextEntry, WebLinksAreInsertedReadAndChanged) {
    typeKeys(question, "Zobacz ");
    question->insertWebLink("stronę", "http://example.com/");
    typeKeys(question, " i http://example.org/x");
    EXPECT_EQ(markupOf(question), "Zobacz <a href=\"http://example.com/\">stronę</a> i http://example.org/x");
    FXString name, address;
    question->setCursorPos(8);
    ASSERT_TRUE(question->getLinkAtCursor(name, address));
    EXPECT_STREQ(name.text(), "stronę");
    EXPECT_STREQ(address.text(), "http://example.com/");
    question->updateWebLink("witrynę", "https://example.net/");
    const std::string changed = "Zobacz <a href=\"https://example.net/\">witrynę</a> i http://example.org/x";
    EXPECT_EQ(markupOf(question), changed);
    // One replacement step: the old name comes back unstyled, redo restores the link.
    question->undoList.undo();
    EXPECT_EQ(markupOf(question), "Zobacz stronę i http://example.org/x");
    question->undoList.redo();
    EXPECT_EQ(markupOf(question), changed);

    // A bare address becomes a link once the visual mode has found it.
    question->setEditMode(false);
    question->setCursorPos(question->getLength() - 3);
    ASSERT_TRUE(question->getLinkAtCursor(name, address));
    EXPECT_STREQ(address.text(), "http://example.org/x");
    question->setEditMode(true);
    question->setCursorPos(question->getLength() - 3);
    question->updateWebLink("tutaj", "http://example.org/y");
    EXPECT_EQ(markupOf(question), "Zobacz <a href=\"https://example.net/\">witrynę</a> i <a href=\"http://example.org/y\">tutaj</a>");
}

TEST_F(TextEntry, ChangingOneOfTwoLinksToOneAddressLeavesTheOther) {
    question->setMarkup("<a href=\"http://a/\">jeden</a> i <a href=\"http://a/\">dwa</a>");
    question->setCursorPos(1);
    question->updateWebLink("jeden", "http://b/");
    EXPECT_EQ(markupOf(question), "<a href=\"http://b/\">jeden</a> i <a href=\"http://a/\">dwa</a>");
}

TEST_F(TextEntry, BareAddressesAreFoundUpToTheFirstEmptyOne) {
    answer->setText("a http://one.pl/x (http://two.pl/y z) http:// http://three.pl");
    answer->setEditMode(false);
    auto detected = [&](const char* word) {
        FXint at = FXString(answer->getText()).find(word);
        return answer->linkAtPos(at);
    };
    EXPECT_TRUE(detected("one.pl"));
    EXPECT_TRUE(detected("two.pl"));
    EXPECT_FALSE(detected("z)"));
    EXPECT_FALSE(detected("three.pl"));
    // Detection adds no undo step and leaves the markup plain.
    EXPECT_EQ(answer->undoList.undoCount(), 0);
    EXPECT_EQ(markupOf(answer), textOf(answer));
}

TEST_F(TextEntry, PastedFileAddressesWithSpacesAndPolishLettersReachTheWindowDecoded) {
    runAlone();
    const FXString folder = (work.slashed() + "Moje Obrazy/").c_str();
    const struct {
        FXString clip;
        FXSelector id;  // 0: inserted as text
        FXString path;
    } cases[] = {
        {"file://" + folder + "%C5%BC%C3%B3%C5%82w%20i%20%C5%BAreb%C4%99.JPG", ids::ID_DROP_IMAGE,
         folder + "żółw i źrebę.JPG"},
        {"file://localhost" + folder + "g%C4%99%C5%9B.ogg\n", ids::ID_DROP_SOUND, folder + "gęś.ogg"},
        {"file://" + folder + "żółw i źrebę.png", ids::ID_DROP_IMAGE, folder + "żółw i źrebę.png"},
        {"https://example.com/p/kot.PNG?size=2", ids::ID_DROP_IMAGE, "https://example.com/p/kot.PNG?size=2"},
        {"file://" + folder + "notatki%20.txt", 0, ""},
    };
    for (const auto& c : cases) {
        TextSource* other = source(FXWindow::utf8Type, c.clip);
        other->offerOnClipboard();
        owner.sent.clear();
        question->setText("");
        command(question, FXText::ID_PASTE_SEL);
        if (c.id) {
            ASSERT_EQ(owner.ids(), std::vector<FXSelector>{c.id}) << c.clip.text();
            EXPECT_STREQ(owner.sent[0].path.text(), c.path.text());
            EXPECT_EQ(textOf(question), "");
        } else {
            EXPECT_EQ(textOf(question), c.clip.text());
        }
        close(other);
    }
}

TEST_F(TextEntry, TheClipboardCarriesMarkupBetweenAreasAndPlainTextToOthers) {
    runAlone();
    question->setMarkup("x <b>pogrubione</b> y");
    question->setSelection(2, FXint(strlen("pogrubione")));
    command(question, FXText::ID_COPY_SEL);
    answer->setCursorPos(0);
    command(answer, FXText::ID_PASTE_SEL);
    EXPECT_EQ(markupOf(answer), "<b>pogrubione</b>");

    // What another program gets is the plain text.
    FXString plain;
    EXPECT_TRUE(answer->getDNDData(FROM_CLIPBOARD, FXWindow::utf8Type, plain));
    EXPECT_STREQ(plain.text(), "pogrubione");
    // Cut is copy and an undoable deletion.
    question->setCursorPos(4);
    question->setSelection(0, 4);
    command(question, FXText::ID_CUT_SEL);
    EXPECT_EQ(markupOf(question), "<b>grubione</b> y");
    question->undoList.undo();
    EXPECT_EQ(markupOf(question), "x po<b>grubione</b> y");

    // Plain text holding tags is read as markup; a read-only area beeps.
    TextSource* other = source(FXWindow::utf8Type, "a<b>b</b>c\xff");
    other->offerOnClipboard();
    answer->setText("");
    command(answer, FXText::ID_PASTE_SEL);
    EXPECT_EQ(markupOf(answer), "a<b>b</b>c");
    gui::BellCounter bells(app());
    answer->setEditMode(false);
    command(answer, FXText::ID_PASTE_SEL);
    command(answer, FXText::ID_CUT_SEL);
    EXPECT_EQ(bells.count(), 2);
    EXPECT_EQ(markupOf(answer), "a<b>b</b>c");
}

TEST_F(TextEntry, DroppedFilesArriveDecodedAndOtherFilesAsTheirAddress) {
    runAlone();
    const FXString folder = (work.slashed() + "Moje Obrazy/").c_str();
    const FXDragType uriList = app()->registerDragType("text/uri-list");
    TextSource* files = source(uriList,
                               "file://" + folder + "%C5%BC%C3%B3%C5%82w%20i%20%C5%BAreb%C4%99.jpg\r\nfile:///x/y.png\r\n");
    dragOnto(files, question);
    runUntil([&] { return !owner.sent.empty(); });
    ASSERT_EQ(owner.ids().size(), 1u);
    EXPECT_EQ(owner.sent[0].id, FXSelector(ids::ID_DROP_IMAGE));
    EXPECT_STREQ(owner.sent[0].path.text(), (folder + "żółw i źrebę.jpg").text());
    EXPECT_EQ(textOf(question), "");
    close(files);

    // A list from a sender that ends lines with LF alone; a text file's
    // address goes in as text.
    owner.sent.clear();
    TextSource* text = source(uriList, "file://" + folder + "lista%20s%C5%82%C3%B3w.txt\nfile:///x/y.txt\n");
    dragOnto(text, question);
    runUntil([&] { return question->getLength() > 0; });
    EXPECT_EQ(textOf(question), ("file://" + folder + "lista%20s%C5%82%C3%B3w.txt").text());
}

TEST_F(TextEntry, KeysMoveBetweenTheAreasAndSelectToTheEnds) {
    question->setText("pytanie");
    answer->setText("pierwszy\ndrugi");
    const struct {
        myText* area;
        FXint cursor;
        FXuint key, state;
        FXSelector sent;  // 0: none
    } cases[] = {
        {answer, 3, KEY_Up, 0, ids::ID_FOCUS_QUESTION},
        {answer, 0, KEY_Left, 0, ids::ID_FOCUS_QUESTION},
        {answer, 3, KEY_Page_Up, 0, ids::ID_FOCUS_QUESTION},
        {question, 7, KEY_Right, 0, ids::ID_FOCUS_ANSWER},
        {question, 2, KEY_Down, 0, ids::ID_FOCUS_ANSWER},
        {answer, 3, KEY_Down, 0, 0},
        {answer, 10, KEY_Down, 0, ids::ID_FOCUS_ANSWER},
        {question, 3, KEY_Return, 0, 0},
    };
    for (const auto& c : cases) {
        owner.sent.clear();
        c.area->killSelection();
        c.area->setCursorPos(c.cursor);
        press(c.area, c.key, "", c.state);
        std::vector<FXSelector> expected;
        if (c.sent) expected.push_back(c.sent);
        EXPECT_EQ(owner.ids(), expected) << "key " << c.key << " at " << c.cursor;
    }
    // Shift+Up on the first row selects to the start, Shift+Down on the last to the end.
    answer->killSelection();
    answer->setCursorPos(4);
    press(answer, KEY_Up, "", SHIFTMASK);
    EXPECT_EQ(answer->getSelStartPos(), 0);
    EXPECT_EQ(answer->getSelEndPos(), 4);
    answer->killSelection();
    answer->setCursorPos(11);
    press(answer, KEY_Down, "", SHIFTMASK);
    EXPECT_EQ(answer->getSelStartPos(), 11);
    EXPECT_EQ(answer->getSelEndPos(), answer->getLength());
    // Enter in Find mode is the OK button; Tab is left to the toolkit.
    owner.screenMode = SCREEN_FIND;
    owner.sent.clear();
    press(question, KEY_Return);
    EXPECT_EQ(owner.ids(), std::vector<FXSelector>{ids::ID_OK});
    EXPECT_EQ(press(question, KEY_Tab), 0);
    // Outside Find mode Return was the toolkit's: a new line.
    EXPECT_EQ(textOf(question), "pyt\nanie");
}

TEST_F(TextEntry, APlaceholderIsSelectedByAClickAndReplacedByTyping) {
    question->setText("Type question here.");
    clickFirstCharacter(question);
    typeKeys(question, "K");
    EXPECT_EQ(textOf(question), "K");
    // The middle button saves an edit, or opens one in visual mode.
    owner.sent.clear();
    mouse(question, SEL_MIDDLEBUTTONPRESS, 5, 5);
    question->setEditMode(false);
    mouse(question, SEL_MIDDLEBUTTONPRESS, 5, 5);
    EXPECT_EQ(owner.ids(), (std::vector<FXSelector>{ids::ID_SAVE_EDIT, ids::ID_EDIT_MODE}));
}

TEST_F(TextEntry, TypingThroughTheRealKeyboard) {
    runAlone();
    const std::string typed = "Zażółć gęślą";
    question->setFocus();
    runUntilIdle();
    question->pendingBold = true;
    // One character at a time, the window raised and focused before each:
    // a dialog of a test running beside this one may take the focus.
    for (size_t i = 0; i < typed.size();) {
        size_t n = 1;
        while (i + n < typed.size() && (FXuchar(typed[i + n]) & 0xC0) == 0x80) n++;
        input().focus(question);
        input().type(typed.substr(i, n));
        i += n;
        ASSERT_TRUE(runUntil([&] { return question->getLength() >= FXint(i); })) << textOf(question);
    }
    EXPECT_EQ(markupOf(question), "<b>Zażółć gęślą</b>");
    input().focus(question);
    input().tapKey(KEY_BackSpace, SHIFTMASK);
    ASSERT_TRUE(runUntil([&] { return textOf(question) == "Zażółć gęśl"; }));
    question->undoList.undo();
    EXPECT_EQ(markupOf(question), "<b>Zażółć gęśl</b>ą");
}

}  // namespace
}  // namespace editortest
