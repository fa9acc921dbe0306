// The status bar's counters: which kind the order option puts at each
// position, and the help text of each kind in both languages.
#include "mainwin/status_counters.h"
#include "framework/language.h"

int counterKind(const FXString& order, int position) {
    if (position < 0 || position >= order.length()) return COUNTER_NONE;
    char digit = order[position];
    return digit >= '1' && digit <= '5' ? digit - '0' : COUNTER_NONE;
}

FXString counterHelp(int kind) {
    static const char* const texts[5][2] = {
        {"Number of items in the database.", "Liczba jednostek w bazie nauki."},
        {"Number of items in the queue, waiting for the introduction.",
         "Liczba jednostek czekających w kolejce na wejście do procesu nauki."},
        {"Number of items scheduled for review for today.", "Liczba jednostek wyznaczonych do powtórki na dziś."},
        {"Number of items selected for review.", "Liczba elementów wybranych do powtórki."},
        {"Sum of regular and queue items.", "Suma normalnych i skolejkowanych elementów."},
    };
    if (kind < COUNTER_ITEMS || kind > COUNTER_ALL) return FXString();
    const char* text = langText(texts[kind - 1][0], texts[kind - 1][1]);
    return FXString("\t") + text + "\t" + text;
}
