// The 62 user-definable key shortcut slots of the main window and the look-up
// from a key code to its slot. A code is the modifier mask (Shift 1, Control 4,
// Alt 8) shifted left by 16, or-ed with the key symbol (letters upper case).
#pragma once
#include <fx.h>

#define SHORTCUT_SLOTS 62

class keyShortCuts {
public:
    keyShortCuts();
    // Binds code to slot (0 removes the slot's shortcut); a slot above 61 is
    // ignored, and another slot holding the same code loses it.
    void setShortCut(int slot, FXuint code);
    // The slot holding code plus 1, or 0 when no slot holds it.
    int find(FXuint code) const;
    // Text form: the 62 codes joined by ",", slot 61 first and slot 0 last.
    FXString toText() const;
    // Applies a text form: the last number goes to slot 0, the one before to
    // slot 1 and so on; a text without a comma sets nothing.
    void fromText(const char* text);

    FXuint codes[SHORTCUT_SLOTS];
    FXHash hash;  // code -> slot + 1; code 0 is never a key
};

// The stored default: slots 52 down to 0.
extern const char* const defaultKeyShortCuts;

// The text of a shortcut code as its field and menu entry show it: the
// modifiers "Ctrl+", "Alt+", "Shift+", "Meta+" in that order, then the
// toolkit's name of the key with a letter upper case. A modifier key pressed
// on its own shows only the modifiers, "Ctrl+"; code 0 is the empty text.
FXString hotKeyText(FXHotKey code);
// The code of such a text: letters upper case and the keypad's digits 0 to 5
// as the digit keys, the way the main window looks keys up; 0 for no key.
FXHotKey hotKeyOfText(const FXString& text);
// Shortcut codes keep letters upper case (modifier mask << 16 | key symbol).
// Without Shift the X server delivers a letter's lower-case symbol, which is
// what an accelerator table must hold for the key to fire.
FXHotKey accelKeyOf(FXHotKey code);
