// The general page of the statistics dialog as text.
#include "collection/stats_text.h"

#include <ctime>

#include "framework/language.h"

// Turns the gathered figures and the queue's length into one block of text in the current
// language, reading nothing from the database itself. The start time is first written as a local
// date, then a single printf-style call fills in everything. Both language versions share one
// argument list, so a figure added, removed or moved must change in both formats and in the
// arguments together, with the same conversions in the same order.
FXString generalStatsText(const db_stats& s, long queued) {
    // Starts empty so that a time that cannot be converted leaves a blank after the caption
    // instead of stray bytes.
    char firstRun[64] = "";
    time_t start = (time_t)s.time_of_start;
    struct tm tm;
    // The date comes out in the machine's time zone, as in 2024-03-05 14:07: 16 characters and the
    // terminator, well within the 64 bytes.
    if (localtime_r(&start, &tm)) strftime(firstRun, sizeof firstRun, "%Y-%m-%d %H:%M", &tm);
    FXString out;
    // Variable arguments are not converted to suit the format, so each cast pins the type its
    // conversion expects, whatever type the field has: %lu takes unsigned long, %hu unsigned
    // short, %.2f double. A conversion changed in the text needs its cast changed too. The three
    // current intervals run maximum, minimum, mean, while the last intervals come in pairs,
    // computed then real.
    out.format(langText("First run: %s\nItems: %lu; in queue: %ld; categories: %u; days: %hu\nNew items per day: %.2f\n\n"
                        "Max last interval: by ANN: %hu, real: %hu days\nMin last interval: by ANN: %hu, real: %hu days\n"
                        "Mean last interval: by ANN: %hu, real: %hu days\n"
                        "Current max/min/mean interval computed by ANN: %hu/%hu/%hu days\n\n"
                        "Sum of all scheduled-and-executed reviews: %lu\n"
                        "Max scheduled-and-executed reviews of an item so far: %hu\n"
                        "Mean number of reviews per item: %.2f\nMean grade: %.2f\n\n"
                        "Unique feedback cases to train ANN: %lu (from user: %lu)",
                        "Pierwsze uruchomienie: %s\nElementów: %lu; w kolejce: %ld; kategorii: %u; dni: %hu\n"
                        "Nowych elementów/dzień: %.2f\n"
                        "Maksymalny ostatni interwał: wg SSN: %hu, rzeczywisty: %hu dni\n"
                        "Minimalny ostatni interwał: wg SSN: %hu, rzeczywisty: %hu dni\n"
                        "Średni ostatni interwał: wg SSN: %hu, rzeczywisty: %hu dni\n"
                        "Aktualny maks./min./średni interwał obliczony przez SSN: %hu/%hu/%hu dni\n\n"
                        "Suma wszystkich wyznaczonych-i-przerobionych powtórek: %lu\n"
                        "Maks. liczba wyznaczonych-i-przerobionych powtórek jednego elementu: %hu\n"
                        "Średnia liczba powtórek elementu: %.2f\nŚrednia ocena: %.2f\n\n"
                        "Przypadków do trenowania SSN: %lu (w tym od użytkownika: %lu)"),
               firstRun, (unsigned long)s.items, queued, (unsigned)s.categories, (unsigned short)s.today, (double)s.items_per_day,
               (unsigned short)s.max_livl, (unsigned short)s.max_rllivl, (unsigned short)s.min_livl,
               (unsigned short)s.min_rllivl, (unsigned short)s.mean_livl, (unsigned short)s.mean_rllivl,
               (unsigned short)s.max_ivl, (unsigned short)s.min_ivl, (unsigned short)s.mean_ivl,
               (unsigned long)s.sum_rp, (unsigned short)s.max_rp, (double)s.mean_rp, (double)s.mean_grade,
               (unsigned long)s.cases, (unsigned long)s.user_cases);
    return out;
}
