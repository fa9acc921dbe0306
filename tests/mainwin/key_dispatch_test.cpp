// The main window's key codes, arrow-key focus moves and grade-key guard.
#include "mainwin/key_dispatch.h"
#include <fxkeys.h>
#include <gtest/gtest.h>

namespace {

// A shortcut code holds the key in its low 16 bits and the Shift (1), Control (4) and Alt (8)
// state bits above them, so Ctrl+Return with Num Lock on gives 4 << 16 | KEY_Return.
TEST(KeyDispatchTest, CodesIgnoreLocksAndFoldLettersAndKeypadDigits) {
    const FXuint NUMLOCK = NUMLOCKMASK, CAPS = CAPSLOCKMASK;
    struct codeCase {
        FXuint keysym, state, code;
    };
    const codeCase cases[] = {
        {KEY_a, 0, 'A'},
        {KEY_A, SHIFTMASK, (1u << 16) | 'A'},
        {KEY_a, CONTROLMASK, (4u << 16) | 'A'},
        {KEY_a, ALTMASK | NUMLOCK, (8u << 16) | 'A'},       // Num Lock does not count
        {KEY_a, CAPS, 'A'},                                 // nor Caps Lock
        {KEY_KP_3, NUMLOCK, '3'},                           // keypad digits are the digits
        {KEY_KP_6, 0, KEY_KP_6},                            // only 0 to 5
        {KEY_Return, CONTROLMASK | NUMLOCK, (4u << 16) | KEY_Return},
    };
    for (const codeCase& c : cases) EXPECT_EQ(shortcutCodeOf(c.keysym, c.state), c.code) << std::hex << c.keysym;
}

// Only the listed places are set, so the tests rely on a default focusChoices having the others
// unavailable.
focusChoices choices(std::initializer_list<focusPlace> available) {
    focusChoices c;
    for (focusPlace p : available) c.available[p] = true;
    return c;
}

TEST(KeyDispatchTest, ArrowsMoveTheFocusByTheTable) {
    // Grade places are the plain values 0 to 5, which also index `available`.
    const auto G = [](int g) { return static_cast<focusPlace>(g); };
    focusChoices all = choices({G(0), G(1), G(2), G(3), G(4), G(5), FOCUS_QUESTION, FOCUS_ANSWER, FOCUS_STOP,
                                FOCUS_HINT, FOCUS_OK});
    focusChoices review = choices({G(0), G(1), G(2), G(3), G(4), G(5), FOCUS_STOP});
    focusChoices question = choices({FOCUS_HINT, FOCUS_OK});
    struct moveCase {
        focusPlace from;
        bool back;
        const focusChoices* c;
        focusPlace to;
    };
    // Over `review`, back runs 0 up to 5, then FOCUS_STOP, then 0 again, and forward runs the same
    // ring in reverse. The starting place need not be available itself: FOCUS_STOP is not in
    // `question`, yet moves on to FOCUS_OK.
    const moveCase cases[] = {
        {G(0), true, &review, G(1)},   {G(4), true, &review, G(5)},
        {G(5), true, &review, FOCUS_STOP},
        {G(5), false, &review, G(4)},  {G(1), false, &review, G(0)},
        {G(0), false, &review, FOCUS_STOP},           // question area not editable
        {G(0), false, &all, FOCUS_QUESTION},
        {FOCUS_STOP, true, &review, G(0)},            // answer not editable
        {FOCUS_STOP, true, &all, FOCUS_ANSWER},
        {FOCUS_STOP, false, &review, G(5)},
        {FOCUS_STOP, false, &question, FOCUS_OK},
        {FOCUS_OK, true, &question, FOCUS_HINT},
        {FOCUS_OK, false, &question, FOCUS_HINT},
        {FOCUS_HINT, true, &question, FOCUS_OK},
        {FOCUS_HINT, false, &question, FOCUS_OK},
        {FOCUS_HINT, false, &review, FOCUS_NONE},     // nothing qualifies: the key goes on
        {FOCUS_QUESTION, true, &all, FOCUS_NONE},     // the areas keep their arrows
    };
    for (const moveCase& m : cases)
        EXPECT_EQ(arrowTarget(m.from, m.back, *m.c), m.to) << "from " << m.from << (m.back ? " back" : " forward");
}

TEST(KeyDispatchTest, HeldGradeKeyActsAtMostEveryQuarterSecond) {
    int64_t last = 0;
    // Times are in nanoseconds, so this is one millisecond.
    const int64_t ms = 1000000;
    EXPECT_FALSE(gradeKeyRepeated(&last, 10000 * ms));
    EXPECT_TRUE(gradeKeyRepeated(&last, 10000 * ms + 30 * ms));   // auto-repeat swallowed
    EXPECT_TRUE(gradeKeyRepeated(&last, 10000 * ms + 249 * ms));
    // Only an accepted press moves `last`. Had the swallowed one at 249 ms moved it, this press
    // would come 1 ms later and be swallowed too.
    EXPECT_FALSE(gradeKeyRepeated(&last, 10000 * ms + 250 * ms));
    // `last` now stands at 10250 ms, so the difference is -5250 ms; a bare "less than 250" check
    // would swallow this press.
    EXPECT_FALSE(gradeKeyRepeated(&last, 5000 * ms));             // a clock behind the last press never blocks
}

}  // namespace
