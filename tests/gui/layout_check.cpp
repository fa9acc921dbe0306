// The checks behind the window pictures: a label cut off by its neighbours or
// a widget pushed out of its window shows in the widgets' sizes before anyone
// looks at the picture.
#include "gui/layout_check.h"

namespace gui {

namespace {

std::string describe(FXWindow* w) {
    std::string name = w->getClassName();
    if (w->isMemberOf(FXMETACLASS(FXLabel))) name += " \"" + std::string(static_cast<FXLabel*>(w)->getText().text()) + "\"";
    return name;
}

// Every shown widget below `parent`; `frame` is the window each must fit in,
// (fx, fy) the parent's place in it, or null inside a scrolled area, whose
// content may lie beyond what is in view.
void walk(FXWindow* parent, FXWindow* frame, int fx, int fy, std::vector<std::string>& faults) {
    for (FXWindow* w = parent->getFirst(); w; w = w->getNext()) {
        if (!w->shown() || w->isMemberOf(FXMETACLASS(FXTopWindow))) continue;
        const int x = fx + w->getX(), y = fy + w->getY();
        if (frame &&
            (x < 0 || y < 0 || x + w->getWidth() > frame->getWidth() || y + w->getHeight() > frame->getHeight()))
            faults.push_back(describe(w) + " reaches past " + frame->getClassName() + ": " + std::to_string(x) + "," +
                             std::to_string(y) + " " + std::to_string(w->getWidth()) + "x" +
                             std::to_string(w->getHeight()) + " in " + std::to_string(frame->getWidth()) + "x" +
                             std::to_string(frame->getHeight()));
        if (w->isMemberOf(FXMETACLASS(FXLabel))) {
            FXLabel* label = static_cast<FXLabel*>(w);
            if (!label->getText().empty() &&
                (label->getWidth() < label->getDefaultWidth() || label->getHeight() < label->getDefaultHeight()))
                faults.push_back(describe(w) + " is smaller than its text: " + std::to_string(label->getWidth()) + "x" +
                                 std::to_string(label->getHeight()) + " for " +
                                 std::to_string(label->getDefaultWidth()) + "x" +
                                 std::to_string(label->getDefaultHeight()));
        }
        walk(w, w->isMemberOf(FXMETACLASS(FXScrollArea)) ? nullptr : frame, x, y, faults);
    }
}

void collect(FXWindow* parent, std::vector<std::string>& texts) {
    for (FXWindow* w = parent->getFirst(); w; w = w->getNext()) {
        if (!w->shown() || w->isMemberOf(FXMETACLASS(FXTopWindow))) continue;
        if (w->isMemberOf(FXMETACLASS(FXLabel)) && !static_cast<FXLabel*>(w)->getText().empty())
            texts.push_back(static_cast<FXLabel*>(w)->getText().text());
        collect(w, texts);
    }
}

}  // namespace

std::vector<std::string> layoutFaults(FXWindow* top) {
    std::vector<std::string> faults;
    walk(top, top, 0, 0, faults);
    return faults;
}

std::vector<std::string> shownTexts(FXWindow* top) {
    std::vector<std::string> texts;
    collect(top, texts);
    return texts;
}

}  // namespace gui
