// The statistics text of learning and queued items in both languages.
#include "framework/item_stats_text.h"

#include <cstdlib>
#include <ctime>

#include "engine/schedule.h"
#include "framework/language.h"
#include "framework/stick_lookup.h"
#include "engine_records.h"
#include "process_state.h"

namespace {

const time_t now = 1700000000;  // 2023-11-14 22:13:20 UTC

class ItemStatsText : public EngineRecords {
protected:
    // As a member it is in place before SetUp runs and lasts past TearDown, so the expected dates
    // do not depend on the machine's time zone.
    ScopedEnv utc{"TZ", "UTC"};  // the tests' days are UTC calendar days
    void SetUp() override {
        EngineRecords::SetUp();
        time_of_start = now - 400 * 86400;
        vd_set_now(now);
        // The cache is shared between tests, so its id is cleared here; a test that edits stick
        // fields between two texts of one item clears it again.
        stickCache.id = 0;
        interfaceLanguage = 1;
    }

    // An item introduced 10 days and an hour ago, due in dueIn days.
    static elem* item(const char* q, u32 id, int dueIn) {
        // The id doubles as the introduction time, so only items given tenDaysAgo are 10 days old.
        // The values 9, 5, 7, 8 and 4 all differ, so a line of the text that took the wrong field
        // would show.
        elem* e = addTestItem(id, q, "answer", 0, u16(day_number(now) + dueIn), 9);
        e->rp = 5;
        e->livl = 7;
        e->rllivl = 8;
        e->gr = 4;
        return e;
    }

    static std::string text(const elem* e) {
        FXString out;
        itemStatsText(out, e);
        return out.text();
    }

    static std::string text(const elem_queue* q) {
        FXString out;
        queueItemStatsText(out, q);
        return out.text();
    }
};

// 1700000000 - 864000 - 3600 = 1699132400, the number a later test expects as this item's id.
const u32 tenDaysAgo = u32(now - 10 * 86400 - 3600);

TEST_F(ItemStatsText, ItemWithoutSticksInBothLanguages) {
    elem* e = item("question", tenDaysAgo, 0);
    // Without stick lines the text ends in an empty line after the grade.
    EXPECT_EQ(text(e),
              "Introduced on: 2023-11-04 21:13\nLifetime: 10 days\nReviews: 5 (excluding forced reviews)\n"
              "Last interval computed by ANN: 7\nLast real interval: 8\nCurrent interval computed by ANN: 9\n"
              "Next scheduled review: 2023-11-14\nLast grade: 4\n\n");
    interfaceLanguage = 2;
    EXPECT_EQ(text(e),
              "Wprowadzony: 2023-11-04 21:13\nIstnieje: 10 dni\nPowtórek: 5 (bez wymuszonych powtórek)\n"
              "Ostatni interwał wyznaczony przez SSN: 7\nOstatni faktyczny interwał: 8\n"
              "Aktualny interwał wyznaczony przez SSN: 9\nNastępna wyznaczona powtórka: 2023-11-14\n"
              "Ostatnia ocena: 4\n\n");
}

TEST_F(ItemStatsText, StickLinesDueDateAndAnIdAheadOfTheClock) {
    elem* partner = item("Partner question", 1600000000, 1);
    elem* e = item("question", tenDaysAgo, 3);
    e->sstick = partner->id;
    item("Hard from", 1600000001, 2)->hstick = e->id;
    item("Soft from", 1600000002, 2)->sstick = e->id;  // a hard sticker is named first
    // "Partner question" is cut to its first 9 characters and dots, while the 9 of "Hard from"
    // stay whole.
    EXPECT_EQ(text(e),
              "Introduced on: 2023-11-04 21:13\nLifetime: 10 days\nReviews: 5 (excluding forced reviews)\n"
              "Last interval computed by ANN: 7\nLast real interval: 8\nCurrent interval computed by ANN: 9\n"
              "Next scheduled review: 2023-11-17\nLast grade: 4\n"
              "Item is soft-sticked to 1600000000 (Partner q...)\n"
              "Item is hard-sticked from 1600000001 (Hard from)");

    interfaceLanguage = 2;
    e->sstick = 0;
    // A learning item stuck to an unknown id still gets its line, with the id and empty brackets.
    e->hstick = 777;  // no such item
    stickCache.id = 0;
    // Introduced two hours in the future, it must show a lifetime of 0 days, not a negative one;
    // its due day, two days past, is printed as it is.
    elem* ahead = item("imported", u32(now + 7200), -2);
    ahead->sstick = e->id;
    std::string pl = text(e);
    EXPECT_NE(pl.find("\nelement jest mocno doklejony do 777 ()\nelement jest mocno doklejony z 1600000001 (Hard from)"),
              std::string::npos)
        << pl;
    std::string aheadText = text(ahead);
    EXPECT_NE(aheadText.find("Istnieje: 0 dni\n"), std::string::npos) << aheadText;
    EXPECT_NE(aheadText.find("powtórka: 2023-11-12\n"), std::string::npos) << aheadText;
    EXPECT_NE(aheadText.find("\nelement jest lekko doklejony do 1699132400 (question)\n"), std::string::npos)
        << aheadText;
}

TEST_F(ItemStatsText, QueuedItemPartnersAmongQueuedItemsOnly) {
    elem* learned = item("learned", tenDaysAgo, 0);
    elem_queue* p = addQueued("a queued partner");
    elem_queue* q = addQueued("queued", p->id);
    elem_queue* toLearned = addQueued("to learned", learned->id);
    item("hard from learned", 1600000003, 1)->hstick = q->id;

    // The queued partner an item is stuck to is named without its id; an item stuck to this one is
    // named with it.
    EXPECT_EQ(text(q), "Item from queue.\nItem is soft-sticked to (a queued ...)\n"
                       "Item is hard-sticked from 1600000003 (hard from...)");
    // A queued item's own partner is looked up in the queue only, so a learning item's id gives no
    // line at all.
    EXPECT_EQ(text(toLearned), "Item from queue.");
    interfaceLanguage = 2;
    q->sstick = 0;
    q->hstick = p->id;
    stickCache.id = 0;
    EXPECT_EQ(text(q), "Element z kolejki.\nelement jest mocno doklejony do (a queued ...)\n"
                       "element jest mocno doklejony z 1600000003 (hard from...)");
    EXPECT_EQ(text(p), "Element z kolejki.\nelement jest mocno doklejony z " + std::to_string(q->id) + " (queued)");
}

}  // namespace
