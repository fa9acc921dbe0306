// The key shortcut table: slot codes, the code-to-slot look-up and the text
// form in which the table is stored with the options.
#include "framework/shortcuts.h"
#include "framework/number_list.h"
#include <cstring>
#include <fxkeys.h>

// Keeps a two-way binding between slots and key codes: an array gives the code of a slot, a hash
// the slot of a code. Both the single assignment and the loading of a stored text go through
// setShortCut, which keeps the two in step and a code in one slot at most. The free functions turn
// codes into text and back, and into the form an accelerator table needs.
const char* const defaultKeyShortCuts =
    "262217,262219,262222,262233,262234,262228,262229,262210,65475,262216,262221,262227,"
    "786522,262226,262223,262225,262212,262213,262214,0,65480,262215,0,0,0,0,524358,0,0,"
    "524366,0,0,524361,0,0,524370,65307,72,65288,0,32,262197,262196,262195,262194,262193,"
    "262192,53,52,51,50,49,48";

static void* codeKey(FXuint code) {
    return (void*)(FXuval)code;
}

keyShortCuts::keyShortCuts() {
    for (FXuint& c : codes) c = 0;
}

void keyShortCuts::setShortCut(int slot, FXuint code) {
    if (slot < 0 || slot >= SHORTCUT_SLOTS) return;
    FXuint previous = codes[slot];
    codes[slot] = code;
    if (code == 0) {
        if (previous) hash.remove(codeKey(previous));
        return;
    }
    // One other slot at most can hold the code, so the search ends at the first. Its hash entry
    // needs no removal, as replace below overwrites it.
    for (int other = 0; other < SHORTCUT_SLOTS; other++)
        if (other != slot && codes[other] == code) {
            codes[other] = 0;
            break;
        }
    if (previous && previous != code) hash.remove(codeKey(previous));
    // Stored plus 1 so that slot 0 differs from the null that find gives for an absent key.
    hash.replace(codeKey(code), (void*)(FXival)(slot + 1));
}

int keyShortCuts::find(FXuint code) const {
    if (code == 0) return 0;
    return (int)(FXival)hash.find(codeKey(code));
}

FXString keyShortCuts::toText() const {
    FXString text;
    text.format("%u", codes[SHORTCUT_SLOTS - 1]);
    for (int slot = SHORTCUT_SLOTS - 2; slot >= 0; slot--) {
        text += ',';
        text += FXStringVal(codes[slot]);
    }
    return text;
}

void keyShortCuts::fromText(const char* text) {
    if (!text || !strchr(text, ',')) return;
    std::vector<int> numbers = numbersFromEnd(text);
    // Slots beyond the list's end keep their codes. When a code occurs twice, the higher slot, set
    // later, wins.
    for (size_t i = 0; i < numbers.size() && i < SHORTCUT_SLOTS; i++) setShortCut((int)i, (FXuint)numbers[i]);
}

static bool isModifierKey(FXuint key) {
    return key >= KEY_Shift_L && key <= KEY_Hyper_R;
}

// A modifier key held down is not yet in the event's state: it counts as its
// own modifier.
static FXuint modifierOfKey(FXuint key) {
    switch (key) {
    case KEY_Shift_L:
    case KEY_Shift_R: return SHIFTMASK;
    case KEY_Control_L:
    case KEY_Control_R: return CONTROLMASK;
    case KEY_Alt_L:
    case KEY_Alt_R: return ALTMASK;
    case KEY_Meta_L:
    case KEY_Meta_R: return METAMASK;
    default: return 0;
    }
}

FXString hotKeyText(FXHotKey code) {
    FXuint key = code & 0xFFFF;
    // Control_L with no modifier bits gives CONTROLMASK here, hence "Ctrl+".
    FXuint modifiers = (code >> 16) | modifierOfKey(key);
    FXString text;
    if (modifiers & CONTROLMASK) text += "Ctrl+";
    if (modifiers & ALTMASK) text += "Alt+";
    if (modifiers & SHIFTMASK) text += "Shift+";
    if (modifiers & METAMASK) text += "Meta+";
    if (key == 0 || isModifierKey(key)) return text;
    FXString name = unparseAccel(key);
    if (name.length() == 1 && name[0] >= 'a' && name[0] <= 'z') name[0] = name[0] - 'a' + 'A';
    return text + name;
}

// A key with its modifiers as the shortcut table keeps it.
static FXHotKey shortcutCode(FXuint key, FXuint modifiers) {
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    // Must match the codes bound to the digit keys: KEY_KP_3 becomes '0' + 3, that is '3'.
    if (key >= KEY_KP_0 && key <= KEY_KP_5) key = '0' + (key - KEY_KP_0);
    return (modifiers << 16) | key;
}

FXHotKey hotKeyOfText(const FXString& text) {
    FXHotKey parsed = parseAccel(text);
    FXuint key = parsed & 0xFFFF, modifiers = parsed >> 16;
    if (key == 0 || isModifierKey(key)) return 0;
    return shortcutCode(key, modifiers);
}

FXHotKey accelKeyOf(FXHotKey code) {
    FXuint key = code & 0xFFFF, modifiers = code >> 16;
    // Ctrl+I, 262217 (4 << 16 | 73), becomes 262249 (4 << 16 | 105); with Shift held the capital
    // stays.
    if (key >= 'A' && key <= 'Z' && !(modifiers & SHIFTMASK)) key += 'a' - 'A';
    return (modifiers << 16) | key;
}
