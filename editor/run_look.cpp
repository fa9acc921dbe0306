// How a run of equally styled text is drawn.
#include "editor/run_look.h"

runLook styledRunLook(const FXHiliteStyle* styles, FXuint style, bool selected, bool hilited, bool active,
                      const styleColours& widget) {
    // Index 0 means no entry, and the table is counted from 1: index 5 reads styles[4].
    FXint index = style & MT_INDEX_MASK;
    const FXHiliteStyle* entry = index ? &styles[index - 1] : nullptr;
    runLook look;

    FXColor back = 0, fallbackBack;
    if (selected) {
        fallbackBack = widget.selBack;
        if (entry) back = entry->selectBackColor;
    } else if (hilited) {
        fallbackBack = widget.hiliteBack;
        if (entry) back = entry->hiliteBackColor;
    } else if (active) {
        fallbackBack = widget.activeBack;
        if (entry) back = entry->activeBackColor;
    } else {
        fallbackBack = widget.back;
        if (entry) back = entry->normalBackColor;
    }
    // A colour of 0 in an entry counts as unset and gives way to the widget's colour for the same
    // state.
    look.back = back ? back : fallbackBack;

    FXColor fore = 0;
    if (entry) {
        if (selected) fore = entry->selectForeColor;
        else if (hilited) fore = entry->hiliteForeColor;
        // A selected or highlighted run whose entry sets no colour for that state keeps the
        // entry's normal text colour; only then do the widget's colours apply.
        if (!fore) fore = entry->normalForeColor;
    }
    if (!fore) fore = selected ? widget.selText : hilited ? widget.hiliteText : widget.text;
    look.fore = fore;

    look.bold = (style & MT_BOLD) != 0;
    look.underline = (style & MT_UNDERLINE) != 0;
    look.strikeout = (style & MT_STRIKEOUT) != 0;
    return look;
}
