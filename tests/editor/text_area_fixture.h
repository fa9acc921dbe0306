// A question and an answer area in a window on the test display, with a
// stand-in for the main window as their target: it keeps the screen mode the
// areas ask for, records undo steps from the areas' change notices as the
// main window does, flips the typing style of both areas on the style
// switches, and writes down every other message an area sends it.
#pragma once
#include <fxkeys.h>

#include <string>
#include <vector>

#include "editor/mytext.h"
#include "editor/text_commands.h"
#include "framework/main_window_ids.h"
#include "gui/gui_test.h"

namespace editortest {

// One message an area sent its owner.
struct Sent {
    FXSelector id;      // the main window's message id
    const myText* from; // the sending area
    FXString path;      // the path or address of ID_DROP_IMAGE and ID_DROP_SOUND
    FXColor colour;     // the colour of ID_COLOR_SWITCH and ID_COLOR_SWITCH_BUTTON
};

class AreaOwner : public FXObject, public myTextOwner {
    FXDECLARE(AreaOwner)
public:
    // The ids the owner gives its two areas, its own as the main window's
    // are: the areas send their changes and keys under them.
    enum { ID_QUESTION_AREA = mainWindowIds::ID_LAST, ID_ANSWER_AREA };
    AreaOwner() {}
    myText* question = nullptr;
    myText* answer = nullptr;
    std::vector<Sent> sent;  // messages other than change notices, in order
    long answerOfCommands = 1;  // what the owner's command handlers answer
    unsigned char screenMode = SCREEN_EDIT;  // the screen the areas are on

    unsigned char getScreenMode() const override { return screenMode; }
    myText* clozeAnswerArea() override { return answer; }
    void clearUndoLists() override {
        question->undoList.clear();
        answer->undoList.clear();
    }
    // Message ids sent so far, in order.
    std::vector<FXSelector> ids() const {
        std::vector<FXSelector> out;
        for (const Sent& s : sent) out.push_back(s.id);
        return out;
    }

    long onTextChange(FXObject* sender, FXSelector sel, void* ptr) {
        recordTextChange(static_cast<myText*>(sender), FXSELTYPE(sel), static_cast<myTextChange*>(ptr));
        return 1;
    }
    long onCommand(FXObject* sender, FXSelector sel, void* ptr) {
        const FXSelector id = FXSELID(sel);
        Sent s{id, static_cast<const myText*>(sender), FXString(), 0};
        if (id == mainWindowIds::ID_DROP_IMAGE || id == mainWindowIds::ID_DROP_SOUND)
            s.path = *static_cast<FXString*>(ptr);
        if (id == mainWindowIds::ID_COLOR_SWITCH || id == mainWindowIds::ID_COLOR_SWITCH_BUTTON)
            s.colour = FXColor(FXuval(ptr));
        sent.push_back(s);
        // The main window's switches change the typing style of both areas.
        for (myText* area : {question, answer}) {
            if (id == mainWindowIds::ID_BOLD_SWITCH) area->pendingBold = !area->pendingBold;
            if (id == mainWindowIds::ID_UNDERLINE_SWITCH) area->pendingUnderline = !area->pendingUnderline;
            if (id == mainWindowIds::ID_STRIKEOUT_SWITCH) area->pendingStrikeout = !area->pendingStrikeout;
            if (id == mainWindowIds::ID_COLOR_SWITCH) area->pendingColour = ptr != nullptr;
        }
        return answerOfCommands;
    }

private:
    AreaOwner(const AreaOwner&);
    AreaOwner& operator=(const AreaOwner&);
};

class TextAreaTest : public gui::GuiTest {
protected:
    FXMainWindow* window = nullptr;
    myText* question = nullptr;
    myText* answer = nullptr;
    AreaOwner owner;

    void SetUp() override {
        gui::GuiTest::SetUp();
        window = new FXMainWindow(app(), "Tessavoran", nullptr, nullptr, DECOR_ALL, 0, 0, 640, 360);
        FXVerticalFrame* column = new FXVerticalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        question = new myText(column, &owner, AreaOwner::ID_QUESTION_AREA, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        answer = new myText(column, &owner, AreaOwner::ID_ANSWER_AREA, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        owner.question = question;
        owner.answer = answer;
        window->create();
        window->show(PLACEMENT_SCREEN);
        question->setEditMode(true);
        answer->setEditMode(true);
        settle();
    }

    void TearDown() override {
        delete window;
        window = nullptr;
        gui::GuiTest::TearDown();
    }

    static std::string markupOf(const myText* area) { return area->getMarkup(0).text(); }
    static std::string textOf(const myText* area) { return area->getText().text(); }

    // A key press as the toolkit hands it to the area, with the character it types.
    static long press(myText* area, FXuint code, const char* text = "", FXuint state = 0) {
        FXEvent ev{};
        ev.type = SEL_KEYPRESS;
        ev.code = code;
        ev.text = text;
        ev.state = state;
        return area->handle(area, FXSEL(SEL_KEYPRESS, 0), &ev);
    }
    // Types UTF-8 text one character at a time, as key presses.
    static void typeKeys(myText* area, const std::string& utf8) {
        for (size_t i = 0; i < utf8.size();) {
            size_t n = 1;
            while (i + n < utf8.size() && (FXuchar(utf8[i + n]) & 0xC0) == 0x80) n++;
            std::string ch = utf8.substr(i, n);
            press(area, n == 1 ? FXuint(FXuchar(ch[0])) : FXuint(KEY_space), ch.c_str());
            i += n;
        }
    }
    static long command(myText* area, FXSelector id, void* data = nullptr) {
        return area->handle(area, FXSEL(SEL_COMMAND, id), data);
    }
    // A mouse button event at (x, y) of the area.
    static long mouse(myText* area, FXSelector type, FXint x, FXint y, FXuint state = 0) {
        FXEvent ev{};
        ev.type = type;
        ev.win_x = x;
        ev.win_y = y;
        ev.state = state;
        ev.click_count = 1;
        ev.code = type == SEL_MIDDLEBUTTONPRESS ? MIDDLEBUTTON : LEFTBUTTON;
        return area->handle(area, FXSEL(type, 0), &ev);
    }
};

}  // namespace editortest
