// The idle screen's status line and the grade buttons' captions and help.
#include "mainwin/screen_texts.h"
#include "engine/items.h"
#include "engine/schedule.h"
#include "framework/language.h"
#include <cstdio>

// Chooses the idle screen's sentence and the wording on and around the grade buttons. The status
// text first asks the engine whether there are learning items, then whether any queue or due
// reviews exist, and formats a count only where one is needed. The caption and help functions look
// their strings up in tables by grade and pass the pair to langText for the interface language.
// They return an empty string for a grade outside 0 to 5.
const char* learningStatusText(int verbosity) {
    static char text[256];
    const char* started = langText("Learning process hasn't started yet.", "Proces nauki jeszcze się nie rozpoczął.");
    const char* pressInput =
        langText("Press \"Input\" to add new items.", "Naciśnij \"Dodaj\", aby dodać nowe elementy.");
    // With no learning item yet, a filled queue and an empty database need different advice:
    // pressing Input is suggested only when nothing is queued either.
    if (get_elem_count() == 0) {
        bool queued = get_elq_count() > 0;
        if (verbosity == 2) return queued ? started : pressInput;
        if (verbosity == 3) return "";
        if (verbosity == 0 || verbosity == 1) {
            if (queued) return started;
            snprintf(text, sizeof text, "%s %s", started, pressInput);
            return text;
        }
    }
    if (verbosity == 2) return langText("Ready.", "Gotowe.");
    if (verbosity == 3) return "";
    // Counted after the short and silent cases have returned, so the schedule isn't searched when
    // no number will be shown.
    int due = count_due_within(0, nullptr);
    if (due == 0)
        snprintf(text, sizeof text,
                 langText("Items in the learning process: %d. No reviews for today.",
                          "Elementy w procesie nauki: %d. Brak powtórek na dziś."),
                 get_elem_count());
    else if (due == 1)
        snprintf(text, sizeof text, "%s",
                 langText("1 review left for today. Press Learn to review it.",
                          "Na dziś została 1 powtórka. Naciśnij \"Nauka\", aby ją wykonać."));
    else
        snprintf(text, sizeof text,
                 langText("Reviews for today: %d. Press Learn to start reviewing them.",
                          "Powtórki na dziś: %d. Naciśnij \"Nauka\", aby rozpocząć powtórki."),
                 due);
    return text;
}

// In words mode the Polish side of the pair is the digit, so grade 4 reads "Good" in English and
// "4" in Polish.
const char* gradeCaption(int grade, int captionsMode) {
    static const char* const digits[6] = {"0", "1", "2", "3", "4", "5"};
    static const char* const letters[6] = {"F", "E", "D", "C", "B", "A"};
    static const char* const words[6] = {"Null", "Fail", "Poor", "Pass", "Good", "Ideal"};
    if (grade < 0 || grade > 5) return "";
    if (captionsMode == 1) return digits[grade];
    if (captionsMode == 2) return letters[grade];
    return langText(words[grade], digits[grade]);
}

const char* gradeHelpGeneric(int grade, int verbosity) {
    static const char* const longTexts[6][2] = {
        {"Null: you completely don't remember it.", "Zero: kompletnie nie pamiętasz."},
        {"Fail: you failed to recollect it, but feel you were close.", "Niedostateczny: była szansa na przypomnienie."},
        {"Poor: you had serious problems with recollecting.", "Dopuszczający: były poważne problemy z przypomnieniem."},
        {"Pass: you had small problems with recollecting.", "Dostateczny: były małe problemy z przypomnieniem."},
        {"Good: you remember it.", "Dobry."},
        {"Ideal: you remember it very well.", "Bardzo dobry: pamiętasz b. dobrze."},
    };
    static const char* const shortTexts[6][2] = {
        {"Null.", "Zero."}, {"Fail.", "Niedostateczny."}, {"Poor.", "Dopuszczający."},
        {"Pass.", "Dostateczny."}, {"Good.", "Dobry."}, {"Idea.", "Bardzo dobry."},
    };
    if (grade < 0 || grade > 5 || verbosity == 3) return "";
    // Both tables have the English text first and the Polish second, so one pointer to the chosen
    // pair serves either length.
    const char* const* pair = verbosity == 2 ? shortTexts[grade] : longTexts[grade];
    return langText(pair[0], pair[1]);
}
