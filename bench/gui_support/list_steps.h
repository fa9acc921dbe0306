// A user's steps on a list of items (itemList) of the collection windows,
// for the benchmarks of those windows: a click on a shown row, Shift+End,
// the sort order turned by the wheel over its box.
#pragma once
#include <fx.h>

#include <functional>
#include <vector>

#include "framework/item_list.h"
#include "gui_support/user_steps.h"

// The list a step acts on, found as the step runs (the window opens during
// the steps).
typedef std::function<itemList*()> listOf;

// Which row listRowClickSteps clicks: the first row the list shows, or the
// one in its middle.
enum { FIRST_SHOWN_ROW = -1, MIDDLE_ROW = -2 };

// A left click on a shown row, and the state it brings: the row alone
// chosen and current, and `shown` holds (its item shown).
std::vector<userStep> listRowClickSteps(const listOf& list, int row, const std::function<bool()>& shown);
// Shift+End, and the state it brings: every row from the anchor to the
// last chosen, the last one current.
std::vector<userStep> listShiftEndSteps(const listOf& list);
// A notch of the wheel over the sort box, and the state it brings: the box
// at `next` and the rows put in another order.
std::vector<userStep> sortTurnedSteps(const std::function<FXListBox*()>& box, const listOf& list, int next);

// The steps of a, then those of b.
std::vector<userStep> joinedSteps(std::vector<userStep> a, const std::vector<userStep>& b);
