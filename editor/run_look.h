// How a run of equally styled text is drawn: its background, the colour of its
// text and of its underline and strike-out lines, and which of those lines and
// the bold overstrike it gets. Decided here so the widget only paints.
#pragma once
#include "editor/styled_text.h"

struct runLook {
    FXColor back;    // fill of the run's rectangle
    FXColor fore;    // text, underline and strike-out colour
    bool bold;       // text drawn a second time one pixel to the right
    bool underline;  // line at the font ascent + 1 below the row's top
    bool strikeout;  // line at half the font ascent below the row's top
};

// The look of a run with the given style byte, selected, highlighted or on the
// cursor's line, in an area with the style table styles and its own colours.
runLook styledRunLook(const FXHiliteStyle* styles, FXuint style, bool selected, bool hilited, bool active,
                      const styleColours& widget);
