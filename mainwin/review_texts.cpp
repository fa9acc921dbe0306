// The review modes' prompts and the grade buttons' help texts.
#include "mainwin/review_texts.h"
#include "framework/language.h"
#include <cstdio>
#include <cstring>

// One text of an English and a Polish form with up to two numbers filled in.
static const char* format(char* buffer, size_t size, const char* english, const char* polish, long first = 0,
                          long second = 0) {
    // Both numbers travel as long, so every text passed in must use %ld, first before second. A
    // text with fewer placeholders ignores the surplus, which is why the callers with one count
    // can leave second at 0. A result longer than the buffer is cut and still terminated.
    snprintf(buffer, size, langText(english, polish), first, second);
    return buffer;
}

// Verbosity is settled before the count is looked at, so 2 gives the bare prompt and anything
// other than 0, 1 or 2 gives an empty string. With full texts, a count of 5 reads "(5 reviews
// left)". Zero has no wording of its own here, unlike in reviewNextPrompt, and goes through the
// counted form.
const char* reviewStartPrompt(int verbosity, int dueToday) {
    static char text[256];
    if (verbosity == 2) return langText("Press OK to see the answer.", "Naciśnij OK, aby zobaczyć odpowiedź.");
    if (verbosity != 0 && verbosity != 1) return "";
    // One is split off because the counted text has a plural noun. The literal is returned
    // directly and the buffer stays untouched.
    if (dueToday == 1)
        return langText("Press OK to see the answer (one review left).",
                        "Naciśnij OK, aby zobaczyć odpowiedź (została jedna powtórka).");
    return format(text, sizeof text, "Press OK to see the answer (%ld reviews left).",
                  "Naciśnij OK, aby zobaczyć odpowiedź (pozostało powtórek: %ld).", dueToday);
}

// Has the same ladder as reviewStartPrompt, with one more case for a finished day, since the grade
// just given may have been for the last due item. Counts of 0, 1 and 7 give "no more reviews",
// "one more review" and "7 reviews".
const char* reviewNextPrompt(int verbosity, int dueToday) {
    static char text[256];
    if (verbosity == 2) return langText("Press OK to see the answer.", "Naciśnij OK, aby zobaczyć odpowiedź.");
    if (verbosity != 0 && verbosity != 1) return "";
    // A negative count is treated like zero, so it can't reach the counted text below.
    if (dueToday <= 0)
        return langText("Press OK to see the answer (no more reviews left for today).",
                        "Naciśnij OK, aby zobaczyć odpowiedź (na dziś nie ma już powtórek).");
    if (dueToday == 1)
        return langText("Press OK to see the answer (one more review left for today).",
                        "Naciśnij OK, aby zobaczyć odpowiedź (na dziś została jeszcze jedna powtórka).");
    return format(text, sizeof text, "Press OK to see the answer (%ld reviews left for today).",
                  "Naciśnij OK, aby zobaczyć odpowiedź (powtórek na dziś: %ld).", dueToday);
}

// Follows reviewNextPrompt case by case, so the question and its answer describe the same count in
// the same way; a change to the cases of one belongs in the other too.
const char* reviewGradePrompt(int verbosity, int dueToday) {
    static char text[256];
    if (verbosity == 2) return langText("Grade?", "Ocena?");
    if (verbosity != 0 && verbosity != 1) return "";
    if (dueToday <= 0)
        return langText("Grade? (no more reviews left for today).", "Ocena? (na dziś nie ma już powtórek).");
    if (dueToday == 1)
        return langText("Grade? (one more review left for today).", "Ocena? (na dziś została jeszcze jedna powtórka).");
    return format(text, sizeof text, "Grade? (%ld reviews left for today).", "Ocena? (powtórek na dziś: %ld).",
                  dueToday);
}

// Unlike the prompts above, verbosity 2 gets nothing here: the text is returned for 0 and 1 alone.
const char* pressOkPrompt(int verbosity) {
    if (verbosity != 0 && verbosity != 1) return "";
    return langText("Press OK to see the answer.", "Naciśnij OK, aby zobaczyć odpowiedź.");
}

// The test runs the other way round from pressOkPrompt: 3 is the one value that silences it, so 2
// and any unexpected number still ask for the grade.
const char* gradePrompt(int verbosity) {
    if (verbosity == 3) return "";
    return langText("Grade?", "Ocena?");
}

// The queue length appears in each full text, while the number of due reviews picks the wording
// after it. With 12 queued, a due count of 0 leaves the reviews out, 1 uses a fixed phrase, and 4
// gives "(12 items in queue left; 4 reviews left for today)".
const char* newNextPrompt(int verbosity, long queued, int dueToday) {
    static char text[256];
    if (verbosity == 2) return langText("Press OK to see the answer.", "Naciśnij OK, aby zobaczyć odpowiedź.");
    if (verbosity != 0 && verbosity != 1) return "";
    if (dueToday <= 0)
        return format(text, sizeof text, "Press OK to see the answer (%ld items in queue left).",
                      "Naciśnij OK, aby zobaczyć odpowiedź (elementów w kolejce: %ld).", queued);
    if (dueToday == 1)
        return format(text, sizeof text,
                      "Press OK to see the answer (%ld items in queue left; one more review left for today).",
                      "Naciśnij OK, aby zobaczyć odpowiedź (elementów w kolejce: %ld; na dziś została jeszcze "
                      "jedna powtórka).",
                      queued);
    // The order of the arguments matters: both languages name the queue first and the reviews
    // second.
    return format(text, sizeof text,
                  "Press OK to see the answer (%ld items in queue left; %ld reviews left for today).",
                  "Naciśnij OK, aby zobaczyć odpowiedź (elementów w kolejce: %ld; powtórek na dziś: %ld).", queued,
                  dueToday);
}

// Uses one counted text for whatever numbers come in, with the queue first as in newNextPrompt. It
// has a buffer of its own, so a call here does not overwrite a prompt still held from that
// function.
const char* newRandomPrompt(int verbosity, long queued, int dueToday) {
    static char text[256];
    if (verbosity == 2) return langText("Press OK to see the answer.", "Naciśnij OK, aby zobaczyć odpowiedź.");
    if (verbosity != 0 && verbosity != 1) return "";
    return format(text, sizeof text,
                  "Press OK to see the answer (%ld items in the queue left; %ld reviews left for today).",
                  "Naciśnij OK, aby zobaczyć odpowiedź (elementów w kolejce: %ld; powtórek na dziś: %ld).", queued,
                  dueToday);
}

// " %d left." in random order, else nothing; at verbosity 3 without its blank.
static const char* forcedSuffix(int verbosity, int left) {
    // This buffer is shared by both Force prompts. They copy it into their own buffers straight
    // away, so the next call may overwrite it.
    static char text[64];
    if (left < 0) return "";
    format(text, sizeof text, " %ld left.", " Pozostało: %ld.", left);
    // The text starts with a blank to separate it from the sentence before it. At verbosity 3
    // there is no such sentence, so the pointer skips one character: with 4 left, " 4 left."
    // becomes "4 left.".
    return verbosity == 3 ? text + 1 : text;
}

// Joins a lead sentence chosen by verbosity with the suffix. At verbosity 3 the lead is empty, so
// 4 items left give "4 left." and a negative count gives an empty string. That differs from the
// null for an unknown verbosity: the empty string is a text to show, null is not.
const char* forcedQuestionPrompt(int verbosity, int left) {
    static char text[256];
    const char* suffix = forcedSuffix(verbosity, left);
    const char* lead;
    if (verbosity == 0 || verbosity == 1)
        lead = langText("Forced ahead-of-scheduled-time reviews mode. Press OK to see the answer.",
                        "Tryb wymuszonych powtórek przed czasem. Naciśnij OK, aby zobaczyć odpowiedź.");
    else if (verbosity == 2)
        lead = langText("Forced reviews mode.", "Tryb wymuszonych powtórek.");
    else if (verbosity == 3)
        lead = "";
    else
        return nullptr;
    snprintf(text, sizeof text, "%s%s", lead, suffix);
    return text;
}

// Works like forcedQuestionPrompt, but left also affects the lead. In random order the count
// follows it; outside random order there is no suffix, and the full text mentions the Stop button
// instead.
const char* forcedAnswerPrompt(int verbosity, int left) {
    static char text[256];
    const char* suffix = forcedSuffix(verbosity, left);
    const char* lead;
    if (verbosity == 0 || verbosity == 1)
        lead = left >= 0 ? langText("Forced-reviews mode. Pick a grade.", "Tryb wymuszonych powtórek. Wybierz ocenę.")
                         : langText("Forced-reviews mode. Pick a grade or press \"Stop\" to finish.",
                                    "Tryb wymuszonych powtórek. Wybierz ocenę lub naciśnij \"Stop\", aby zakończyć.");
    else if (verbosity == 2)
        lead = langText("Forced-reviews mode.", "Tryb wymuszonych powtórek.");
    else if (verbosity == 3)
        lead = "";
    else
        return nullptr;
    snprintf(text, sizeof text, "%s%s", lead, suffix);
    return text;
}

// A single chosen category is the one case that needs the buffer, because its name goes into the
// sentence. Zero and negative numbers take the general text at the end.
const char* noMoreReviewsText(int chosen, const char* name) {
    static char text[512];
    if (chosen == 1) {
        // The name is an argument and not part of the format, so a percent sign in it is printed
        // as it is. A null name becomes an empty pair of brackets, and a very long one is cut at
        // the buffer's end.
        snprintf(text, sizeof text,
                 langText("No more scheduled repetitions for today left in this category (%s).",
                          "W tej kategorii (%s) nie ma już na dziś zaplanowanych powtórek."),
                 name ? name : "");
        return text;
    }
    if (chosen > 1)
        return langText("No more scheduled repetitions for today left in selected categories.",
                        "W wybranych kategoriach nie ma już na dziś zaplanowanych powtórek.");
    return langText("No more scheduled repetitions left for today.", "Na dziś nie ma już zaplanowanych powtórek.");
}

// Uses the same three-way split as noMoreReviewsText, without a name, so all results are literals
// that stay valid.
const char* allForcedText(int chosen) {
    if (chosen == 1)
        return langText("All items from the selected category reviewed.",
                        "Powtórzono wszystkie elementy z wybranej kategorii.");
    if (chosen > 1)
        return langText("All items from the selected categories reviewed.",
                        "Powtórzono wszystkie elementy z wybranych kategorii.");
    return langText("All items reviewed.", "Powtórzono wszystkie elementy.");
}

// English and Polish, without and with the interval, of one grade's help.
struct gradeHelp {
    const char* english;
    // Used as a printf format with the interval as its one argument, so it must hold exactly one
    // integer placeholder; the same goes for polishWithInterval.
    const char* englishWithInterval;
    const char* polish;
    const char* polishWithInterval;
};

// Shared by the two public functions below, which check the grade first: it is used here as an
// index with no further test. Verbosity 2 gives the short word and 3 nothing. Otherwise the
// interval is added unless verbosity is 1 or the interval is negative.
static const char* gradeHelpText(const gradeHelp& help, int grade, int verbosity, int interval, bool newItem) {
    static char text[512];
    static const char* const shortEnglish[6] = {"Null.", "Fail.", "Poor.", "Pass.", "Good.", "Ideal."};
    static const char* const shortPolish[6] = {"Zero.", "Niedostateczny.", "Dopuszczający.",
                                               "Dostateczny.", "Dobry.", "B. dobry"};
    if (verbosity == 2) {
        // A new item's top grade has its own short text; the English is the same as in the table,
        // and the Polish differs in its punctuation.
        if (grade == 5 && newItem) return langText("Ideal.", "B. dobry.");
        return langText(shortEnglish[grade], shortPolish[grade]);
    }
    if (verbosity == 3) return "";
    // Negative intervals leave here, so the number formatted below is zero or more, which suits
    // the %u in the texts. Verbosity 1 drops the interval even when one is known.
    if (verbosity == 1 || interval < 0) return langText(help.english, help.polish);
    snprintf(text, sizeof text, langText(help.englishWithInterval, help.polishWithInterval), interval);
    return text;
}

const char* gradeHelpReviewText(int grade, int verbosity, int interval) {
    static const gradeHelp texts[6] = {
        {"Null: you completely don't remember it; last interval was way too long.",
         "Null: you completely don't remember it; last interval was way too long; next interval ~%u.",
         "Zero: kompletnie nie pamiętasz.", "Zero: kompletnie nie pamiętasz; następny interwał ~%u."},
        {"Fail: you failed to recollect, but feel you could remember it.",
         "Fail: you failed to recollect, but feel you could remember it; next interval ~%u.",
         "Niedostateczny: było blisko przypomnienia.", "Niedostateczny: było blisko przypomnienia; następny interwał ~%u."},
        {"Poor: you had a serious problem with recollecting, but finally brought it back.",
         "Poor: you had a serious problem with recollecting, but finally brought it back; next interval ~%u.",
         "Dopuszczający: były duże problemy z przypomnieniem; ostatni interwał był za długi.",
         "Dopuszczający: były duże problemy z przypomnieniem; ostatni interwał był za długi; następny interwał ~%u."},
        {"Pass: you had a problem with recollecting; last interval was a bit too long.",
         "Pass: you had a problem with recollecting; last interval was a bit too long; next interval ~%u.",
         "Dostateczny: były problemy z przypomnieniem; ostatni interwał był trochę za długi.",
         "Dostateczny: były problemy z przypomnieniem; ostatni interwał był trochę za długi; następny interwał ~%u."},
        {"Good: you remember it; last interval was OK.", "Good: you remember it; last interval was OK; next interval ~%u.",
         "Dobry; ostatni interwał był w sam raz.", "Dobry; ostatni interwał był w sam raz; następny interwał ~%u."},
        {"Ideal: you remember it well; last interval could be longer.",
         "Ideal: you remember it well; last interval could be longer; next interval ~%u.",
         "B. dobry; ostatni interwał mógł być dłuższy.", "B. dobry; ostatni interwał mógł być dłuższy; następny interwał ~%u."},
    };
    // Must stand before texts[grade], since the table has six rows and the helper trusts the
    // index. As an example, grade 4 at verbosity 0 with interval 12 ends in "next interval ~12.",
    // and with interval -1 it ends after "last interval was OK.".
    if (grade < 0 || grade > 5) return "";
    return gradeHelpText(texts[grade], grade, verbosity, interval, false);
}

// Differs from gradeHelpReviewText in its table and in passing true for newItem. The two share the
// helper's static buffer, so a text with an interval from one is overwritten by the next such text
// from the other.
const char* gradeHelpNewText(int grade, int verbosity, int interval) {
    static const gradeHelp texts[6] = {
        {"Null: you don't remember you've ever seen it.",
         "Null: you don't remember you've ever seen it; it'll be presented after ~%u days.", "0: zero.",
         "0: zero; następna powtórka za ~%u dni."},
        {"Fail: you don't remember this fact.", "Fail: you don't remember this fact; it'll be presented after ~%u days.",
         "1: niedostateczny.", "1: niedostateczny; następna powtórka za ~%u dni."},
        {"Poor: you remember it poorly.", "Poor: you remember it poorly; it'll be presented after ~%u days.",
         "2: dopuszczający.", "2: dopuszczający; następna powtórka za ~%u dni."},
        {"Pass: you remember it, but not well.",
         "Pass: you remember it, but not well; it'll be presented after ~%u days.", "3: dostateczny.",
         "3: dostateczny; następna powtórka za ~%u dni."},
        {"Good: you remember it.", "Good: you remember it; it'll be presented after ~%u days.", "4: dobry.",
         "4: dobry; następna powtórka za ~%u dni."},
        {"Ideal: you know it very well.", "Ideal: you know it very well; it'll be presented after ~%u days.",
         "5: b. dobry.", "5: b. dobry; następna powtórka za ~%u dni."},
    };
    if (grade < 0 || grade > 5) return "";
    return gradeHelpText(texts[grade], grade, verbosity, interval, true);
}
