// The rules of the settings dialog that need no window: the checks its fields
// must pass before it closes, and the correspondence between the rows of its
// lists and the option values they stand for.
#pragma once
#include <fx.h>

// The leading decimal integer of a field's text; text that does not start
// with a number gives 0.
int leadingInteger(const FXString& text);

// A soft limit of 0 (no limit) or of at least 20 reviews a day.
bool softLimitAccepted(int limit);
// "h:mm" or "hh:mm", the hour's first digit 0 to 2, minutes 00 to 59.
bool newDayAccepted(const FXString& text);
// The hour and minute of a text newDayAccepted() took.
void newDayTime(const FXString& text, int& hour, int& minute);

// Network mode: the row of a value (an unlisted value shows row 0,
// "Disabled") and the value of a row.
int netModeRow(int netmode);
int netModeValue(int row);

// Autosave frequencies: the row of a count (an unlisted count shows row 0)
// and the count of a row; -1 saves only on exit or when another database opens.
int saveFrequencyRow(int count);
int saveFrequencyValue(int row);

// The four counter positions of the status bar: the row (0 to 5) that
// position k of the order shows; a missing or non-digit character, or a
// digit above 5, shows row 0, "Hide".
int counterRow(const FXString& order, int position);
// The order with its first four characters set to the four rows; characters
// after the fourth stay.
FXString counterOrder(const FXString& order, const int rows[4]);

// A grade's label in the grade-button label mode (0 words, 1 digits,
// 2 letters), without a colon: "Null" to "Ideal" (Polish "0" to "5"),
// "0" to "5", or "F" for grade 0 up to "A" for grade 5.
const char* gradeLabel(int grade, int mode);
// The grade-button label mode of a row of the labels list and the row of a
// mode; the Polish list has no words row, its digits look the same.
int gradeLabelsRow(int mode, bool polish);

// Grade weights in percent, grade 0 first: weight k, just changed, moved so
// that it stays clear of its neighbours and within its own limits. The
// engine clamps all six further when it takes them.
void correctGradeWeight(int weights[6], int k);
// A grade button's padding kept within 0 to 300 pixels.
int clampPadding(int padding);

// Media upload limit and shrink threshold in KiB: the row of a value (the
// limit list shows row 2, 400KiB, for an unlisted value, the shrink list
// row 0, off) and the value of a row.
int sizeLimitRow(int kib);
int sizeLimitValue(int row);
int shrinkRow(int kib);
int shrinkValue(int row);
// Files of 1MiB and more go to the server only while it shrinks them.
bool sizeLimitAllowed(int limitKib, int shrinkKib);
// The upload limit that goes with a new shrink threshold: without shrinking
// no more than 600KiB.
int sizeLimitWithShrink(int limitKib, int shrinkKib);
