// The text the statistics, duplicate and difficult-items windows show for one
// learning item or queued item, in the interface language.
#include "framework/item_stats_text.h"

#include <ctime>

#include "engine/clock.h"
#include "engine/schedule.h"
#include "framework/item_names.h"
#include "framework/language.h"
#include "framework/stick_lookup.h"
#include "framework/text_utils.h"

namespace {

FXString localDate(time_t t, const char* format) {
    struct tm tm;
    char buf[64];
    if (!localtime_r(&t, &tm) || strftime(buf, sizeof buf, format, &tm) == 0) return FXString();
    return FXString(buf);
}

// "hard-sticked from", else "soft-sticked from", each formatted with the
// partner's id and its short question; empty when neither exists.
FXString stuckFromLine(unsigned long id, const char* hardFormat, const char* softFormat) {
    unsigned long from = 0;
    FXString line;
    if (const char* q = hardStuckFrom(id, &from))
        line.format(hardFormat, from, shortenText(q));
    else if (const char* q = softStuckFrom(id, &from))
        line.format(softFormat, from, shortenText(q));
    return line;
}

}  // namespace

void itemFiguresText(FXString& out, const elem* item) {
    time_t now = vd_now();
    long today = day_number(now);
    // Ids are creation times made unique by counting up, so a bulk import or
    // a fast clock elsewhere can put one ahead of now: that is a new item.
    long age = long(now) - long(item->id);
    int lifetime = age > 0 ? int(age / 86400) : 0;
    time_t nextReview = now + time_t((long(item->tmtrpt) - today) * 86400);
    out.format(langText("Introduced on: %s\nLifetime: %d days\nReviews: %hu (excluding forced reviews)\n"
                        "Last interval computed by ANN: %hu\nLast real interval: %hu\n"
                        "Current interval computed by ANN: %hu\nNext scheduled review: %s\nLast grade: %hu",
                        "Wprowadzony: %s\nIstnieje: %d dni\nPowtórek: %hu (bez wymuszonych powtórek)\n"
                        "Ostatni interwał wyznaczony przez SSN: %hu\nOstatni faktyczny interwał: %hu\n"
                        "Aktualny interwał wyznaczony przez SSN: %hu\nNastępna wyznaczona powtórka: %s\n"
                        "Ostatnia ocena: %hu"),
               localDate(time_t(item->id), "%Y-%m-%d %H:%M").text(), lifetime, (unsigned short)item->rp,
               (unsigned short)item->livl, (unsigned short)item->rllivl, (unsigned short)item->ivl,
               localDate(nextReview, "%Y-%m-%d").text(), (unsigned short)item->gr);
}

void itemStatsText(FXString& out, const elem* item) {
    FXString toLine;
    if (item->sstick)
        toLine.format(langText("Item is soft-sticked to %lu (%s)", "element jest lekko doklejony do %lu (%s)"),
                      (unsigned long)item->sstick, shortQuestionOfId(item->sstick));
    else if (item->hstick)
        toLine.format(langText("Item is hard-sticked to %lu (%s)", "element jest mocno doklejony do %lu (%s)"),
                      (unsigned long)item->hstick, shortQuestionOfId(item->hstick));
    FXString fromLine = stuckFromLine(item->id,
                                      langText("Item is hard-sticked from %lu (%s)", "element jest mocno doklejony z %lu (%s)"),
                                      langText("Item is soft-sticked from %lu (%s)", "element jest lekko doklejony z %lu (%s)"));
    itemFiguresText(out, item);
    out += "\n" + toLine + "\n" + fromLine;
}

void queueItemStatsText(FXString& out, const elem_queue* item) {
    out = langText("Item from queue.", "Element z kolejki.");
    // A queued item's partner is looked for among queued items only.
    const elem_queue* partner;
    if (item->sstick && (partner = find_elq_by_id(item->sstick)))
        out += FXStringFormat(langText("\nItem is soft-sticked to (%s)", "\nelement jest lekko doklejony do (%s)"),
                              shortenText(partner->q));
    else if (item->hstick && (partner = find_elq_by_id(item->hstick)))
        out += FXStringFormat(langText("\nItem is hard-sticked to (%s)", "\nelement jest mocno doklejony do (%s)"),
                              shortenText(partner->q));
    out += stuckFromLine(item->id,
                         langText("\nItem is hard-sticked from %lu (%s)", "\nelement jest mocno doklejony z %lu (%s)"),
                         langText("\nItem is soft-sticked from %lu (%s)", "\nelement jest lekko doklejony z %lu (%s)"));
}
