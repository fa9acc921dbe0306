// The style table of an area, how its indices are handed out, and the link,
// address and style-run queries over the area's style bytes.
#include "editor/styled_text.h"

#include <cstring>

namespace {

// Bit 0 is left out because slot 0 means "no colour" and is never handed out.
const FXuint ALL_INDICES = 0xFFFFFFFEu;  // bits 1..31: every colour slot

bool beginsHttp(const FXchar* text, FXint length, FXint pos) {
    return length - pos >= 7 && memcmp(text + pos, "http://", 7) == 0;
}

// Grows outwards from pos while the whole style byte stays equal, so a change of bold splits a run
// even inside one colour slot. With style bytes 0, 33, 33, 0 and pos 2 the run is [1, 3). A pos
// outside the content gives an empty run at the nearer end, which callers can use without a check
// of their own.
void runBounds(const FXuchar* st, FXint length, FXint pos, FXint& start, FXint& end) {
    start = end = pos;
    if (pos < 0 || pos >= length) {
        start = end = pos < 0 ? 0 : length;
        return;
    }
    while (start > 0 && st[start - 1] == st[pos]) start--;
    while (end < length && st[end] == st[pos]) end++;
}

}  // namespace

styledText::styledText() : lastStyleIndex(1) {
    memset(styles, 0, sizeof(styles));
    for (bool& b : backColourStyle) b = false;
}

styledText::~styledText() {}

// Entry 31 gets zero text and background colours because no style byte can address it. The links
// and the background flags are not touched here.
void styledText::initStyles(const styleColours& colours) {
    for (int e = 0; e < MT_STYLE_ENTRIES; e++) {
        FXHiliteStyle& entry = styles[e];
        entry.normalForeColor = e < MT_LAST_INDEX ? colours.text : 0;
        entry.normalBackColor = e < MT_LAST_INDEX ? colours.back : 0;
        entry.selectForeColor = colours.selText;
        entry.selectBackColor = colours.selBack;
        entry.hiliteForeColor = colours.hiliteText;
        entry.hiliteBackColor = colours.hiliteBack;
        entry.activeBackColor = colours.activeBack;
        entry.style = 0;
    }
}

// Collects one bit per slot found in the style bytes. Bytes 0x00, 0x83 and 0x25 set bits 0, 3 and
// 5, giving 0x29; the final mask drops bit 0, which stands for uncoloured text, and returns 0x28.
FXuint styledText::indicesInUse() const {
    const FXchar* text;
    const FXuchar* st;
    FXint length;
    contentView(text, st, length);
    FXuint used = 0;
    for (FXint i = 0; i < length && used != ALL_INDICES; i++) used |= 1u << (st[i] & MT_INDEX_MASK);
    return used & ALL_INDICES;
}

// An address is compared with the link map only, and a colour only with slots that carry no link,
// so blue text never picks up a link's slot. Whether the text still uses the slot does not matter:
// an entry left over from removed text matches too.
FXint styledText::findStyle(FXColor colour, bool back, const FXString* address) const {
    for (FXint k = 1; k <= MT_LAST_INDEX; k++) {
        auto link = links.find(k);
        if (address) {
            if (link != links.end() && link->second == *address) return k;
            continue;
        }
        if (link == links.end() && backColourStyle[k] == back && styleColour(k) == colour) return k;
    }
    return 0;
}

// Both orders try each of the 31 slots once. In the round robin, a last index of 5 is followed by
// 6, 31 wraps to 1, and the last index itself is tried at the end.
FXint styledText::freeStyle(FXuint used, bool searchUnused) const {
    for (FXint step = 0; step < MT_LAST_INDEX; step++) {
        // The search goes up from 1; the round robin starts behind the last index handed out.
        FXint k = searchUnused ? step + 1 : (lastStyleIndex + step) % MT_LAST_INDEX + 1;
        if (!(used & (1u << k))) return k;
    }
    return 0;
}

// Reuse comes before a free slot, so a full table can still serve a colour it already holds. On
// failure neither the table nor used changes. Setting the bit in used keeps later calls with the
// same mask from giving this slot to another value before any text carries it.
FXint styledText::handOut(FXuint& used, FXColor colour, bool back, const FXString* address, bool searchUnused) {
    FXint k = findStyle(colour, back, address);
    if (!k) k = freeStyle(used, searchUnused);
    if (!k) return 0;
    FXHiliteStyle& entry = styles[k - 1];
    if (address) {
        links[k] = *address;
    } else {
        // An index that carried a link and is free again must not turn coloured text into that link.
        links.erase(k);
    }
    backColourStyle[k] = back;
    // The colour that was not asked for comes from the widget as it is now, also when a slot is
    // reused.
    entry.normalForeColor = back ? contentTextColor() : colour;
    entry.normalBackColor = back ? colour : contentBackColor();
    lastStyleIndex = k;
    used |= 1u << k;
    return k;
}

// The mask is built from the text on each call, so a slot handed out but not yet applied counts as
// free. Apply the index before asking for another colour, or the second request may overwrite the
// first one's entry.
FXint styledText::newForeColorStyle(FXColor colour, bool searchUnused) {
    FXuint used = indicesInUse();
    return handOut(used, colour, false, nullptr, searchUnused);
}

FXint styledText::newBackColorStyle(FXColor colour, bool searchUnused) {
    FXuint used = indicesInUse();
    return handOut(used, colour, true, nullptr, searchUnused);
}

FXint styledText::newLinkStyle(const FXString& address, bool searchUnused) {
    FXuint used = indicesInUse();
    return handOut(used, LINK_BLUE, false, &address, searchUnused);
}

// Takes a bare index, not a style byte: flag bits would push it past 31 and give 0.
FXColor styledText::styleColour(FXint index) const {
    if (index <= 0 || index > MT_LAST_INDEX) return 0;
    const FXHiliteStyle& entry = styles[index - 1];
    return backColourStyle[index] ? entry.normalBackColor : entry.normalForeColor;
}

bool styledText::styleIsAWebLink(FXint style) const {
    FXint index = style & MT_INDEX_MASK;
    return index != 0 && links.count(index) != 0;
}

// The index test must come first, since slot 0 would read styles[-1]. The link map is not
// consulted.
bool styledText::isLinkColourStyle(FXint style) const {
    FXint index = style & MT_INDEX_MASK;
    return index != 0 && (style & MT_UNDERLINE) && styles[index - 1].normalForeColor == LINK_BLUE;
}

bool styledText::isBareUrlChar(FXint pos) const {
    const FXchar* text;
    const FXuchar* st;
    FXint length;
    contentView(text, st, length);
    if (pos < 0 || pos >= length || !isLinkColourStyle(st[pos])) return false;
    FXint start, end;
    runBounds(st, length, pos, start, end);
    return beginsHttp(text, end, start);
}

bool styledText::linkAtPos(FXint pos) const {
    const FXchar* text;
    const FXuchar* st;
    FXint length;
    contentView(text, st, length);
    return pos >= 0 && pos < length && (styleIsAWebLink(st[pos]) || isBareUrlChar(pos));
}

// Compares slots only, so a link that turns bold halfway does not start again there, although
// runBounds would split it. Whether pos is on a link at all is not checked.
bool styledText::posIsLinkFirstChar(FXint pos) const {
    const FXchar* text;
    const FXuchar* st;
    FXint length;
    contentView(text, st, length);
    if (pos <= 0 || pos >= length) return true;
    return (st[pos - 1] & MT_INDEX_MASK) != (st[pos] & MT_INDEX_MASK);
}

FXint styledText::currentLinkRemainingLength(FXint pos) const {
    const FXchar* text;
    const FXuchar* st;
    FXint length;
    contentView(text, st, length);
    // Needed because runBounds moves an outside position to an end: pos -2 would otherwise give 0
    // - (-2) = 2.
    if (pos < 0 || pos >= length) return 0;
    FXint start, end;
    runBounds(st, length, pos, start, end);
    return end - pos;
}

// The result refers either to the map's own string or to urlAtPos. Copy it before handing out
// styles, which may erase or overwrite the map entry.
const FXString& styledText::linkUrlAt(FXint pos) const {
    const FXchar* text;
    const FXuchar* st;
    FXint length;
    contentView(text, st, length);
    if (pos >= 0 && pos < length) {
        auto link = links.find(st[pos] & MT_INDEX_MASK);
        if (link != links.end() && (st[pos] & MT_INDEX_MASK)) return link->second;
    }
    // This fallback looks at the run's text and not at its colour; it gives an empty string when
    // pos is outside the content.
    urlAtPos = bareUrlAt(pos);
    return urlAtPos;
}

void styledText::styleRunAt(FXint pos, FXint& start, FXint& end) const {
    const FXchar* text;
    const FXuchar* st;
    FXint length;
    contentView(text, st, length);
    runBounds(st, length, pos, start, end);
}

FXString styledText::styleRunText(FXint pos) const {
    const FXchar* text;
    const FXuchar* st;
    FXint length;
    contentView(text, st, length);
    FXint start, end;
    runBounds(st, length, pos, start, end);
    return FXString(text + start, end - start);
}

FXString styledText::bareUrlAt(FXint pos) const {
    FXString run = styleRunText(pos);
    return beginsHttp(run.text(), run.length(), 0) ? run : FXString();
}

void styledText::resetStyleColours() {
    for (FXint k = 1; k <= MT_LAST_INDEX; k++) {
        styles[k - 1].normalForeColor = contentTextColor();
        styles[k - 1].normalBackColor = contentBackColor();
    }
}

// Matching is by colour value alone, so a slot handed out for a background equal to oldBack
// changes as well.
void styledText::remapBackColour(FXColor oldBack, FXColor newBack) {
    for (FXHiliteStyle& entry : styles)
        if (entry.normalBackColor == oldBack) entry.normalBackColor = newBack;
}
