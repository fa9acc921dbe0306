// What a picture of a window must show, checked on the widgets themselves:
// no shown label or button smaller than its text, no shown widget reaching
// past the window it stands in.
#pragma once
#include <fx.h>
#include <string>
#include <vector>

namespace gui {

// One line for each fault found in the shown widgets below `top` (empty when
// none). The content of a scrolled area may lie beyond what is in view and is
// not measured against the window.
std::vector<std::string> layoutFaults(FXWindow* top);

// The texts of the shown labels and buttons below `top`, in creation order.
std::vector<std::string> shownTexts(FXWindow* top);

}  // namespace gui
