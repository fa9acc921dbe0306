// The steps of a user on the collection windows' lists.
#include "gui_support/list_steps.h"

#include <fxkeys.h>

#include <memory>

std::vector<userStep> listRowClickSteps(const listOf& list, int row, const std::function<bool()>& shown) {
    // Shared by both steps: the act turns a FIRST_SHOWN_ROW or MIDDLE_ROW request into a real row
    // number, and the later check must compare with that number, not with -1 or -2.
    auto clicked = std::make_shared<int>(row);
    return {{nullptr,
             [list, clicked] {
                 itemList* l = list();
                 FXint x = l->getWidth() / 2, y = 0;
                 if (*clicked == FIRST_SHOWN_ROW) *clicked = l->getItemAt(x, 2);
                 if (*clicked == MIDDLE_ROW) *clicked = l->getItemAt(x, l->getHeight() / 2);
                 while (l->getItemAt(x, y) != *clicked) y++;
                 // y is now the row's topmost visible pixel, so the row must be in view for the
                 // scan above to end. A row found at y = 40 and 20 high is clicked at 50.
                 benchInput().moveTo(l, x, y + l->getItemHeight(*clicked) / 2);
                 benchInput().pressButton();
                 benchInput().releaseButton();
             }},
            {[list, clicked, shown] {
                 itemList* l = list();
                 return l->getCurrentItem() == *clicked && l->isItemSelected(*clicked) && l->getNumSelected() == 1 &&
                        shown();
             },
             nullptr}};
}

std::vector<userStep> listShiftEndSteps(const listOf& list) {
    return {{nullptr, [] { benchInput().tapKey(KEY_End, SHIFTMASK); }},
            {[list] {
                 itemList* l = list();
                 int last = l->getNumItems() - 1;
                 // Both ends count: with 10 rows and the anchor at 3, last is 9 and 9 - 3 + 1 = 7
                 // rows must be selected.
                 return l->getCurrentItem() == last && l->getNumSelected() == last - l->getAnchorItem() + 1;
             },
             nullptr}};
}

std::vector<userStep> sortTurnedSteps(const std::function<FXListBox*()>& box, const listOf& list, int next) {
    auto arranged = std::make_shared<unsigned long>(0);
    return {{nullptr,
             [box, list, arranged] {
                 *arranged = list()->getArrangement();
                 benchInput().moveTo(box());
                 benchInput().pressButton(5);
                 benchInput().releaseButton(5);
             }},
            {[box, list, arranged, next] { return box()->getCurrentItem() == next && list()->getArrangement() != *arranged; },
             nullptr}};
}

std::vector<userStep> joinedSteps(std::vector<userStep> a, const std::vector<userStep>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
