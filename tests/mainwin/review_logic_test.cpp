// What the review road decides without a display: the items stuck before an
// item, the stick request applied to a new item, the undo memory, and the
// review prompts and grade help by verbosity.
#include "../engine/engine_fixture.h"
#include "engine/sticks.h"
#include "framework/language.h"
#include "mainwin/prev_item.h"
#include "mainwin/review_texts.h"
#include "mainwin/vd_window.h"

namespace {

// Adds nothing to EngineTest; it gives these tests a suite name of their own.
class StickChain : public EngineTest {};

TEST_F(StickChain, HardSticksLeadWhateverTheirDayAndSoftOnesOnlyWhenDueSoon) {
    u16 today = day_number(0);
    elem* b = add_elem("B", "b", today, 2);
    // Due 300 days out, far past the point where a soft stick stops counting, so only the hard
    // link can explain this item coming before b.
    elem* hardLeader = add_elem("hard", "x", static_cast<u16>(today + 300), 3);
    hardLeader->hstick = b->id;
    // The link fields are written directly, so note_elem_sticks follows each change and comes
    // before the walk; keep that order when adding cases.
    note_elem_sticks(hardLeader);
    EXPECT_EQ(vd_window::firstOfStickChain(b, nullptr), hardLeader);

    elem* c = add_elem("C", "c", today, 4);
    // This item and softSoon below pin the boundary: due in 10 days it is ignored, due in 9 it
    // leads. It stays stuck to c for the second check, so a waiting soft stick must not hide one
    // that is due soon.
    elem* softLate = add_elem("soft late", "x", static_cast<u16>(today + 10), 5);
    softLate->sstick = c->id;
    note_elem_sticks(softLate);
    EXPECT_EQ(vd_window::firstOfStickChain(c, nullptr), c) << "a soft stick due in 10 days or later waits";
    elem* softSoon = add_elem("soft soon", "x", static_cast<u16>(today + 9), 6);
    softSoon->sstick = c->id;
    note_elem_sticks(softSoon);
    EXPECT_EQ(vd_window::firstOfStickChain(c, nullptr), softSoon);

    // Several links, and the excluded item is passed over only at the first step.
    elem* d = add_elem("D", "d", today, 7);
    elem* e = add_elem("E", "e", today, 8);
    elem* f = add_elem("F", "f", today, 9);
    // The links point from follower to target, so the walk runs backwards through them: from d to
    // e, which names d, then to f, which names e.
    e->hstick = d->id;
    f->hstick = e->id;
    note_elem_sticks(e);
    note_elem_sticks(f);
    EXPECT_EQ(vd_window::firstOfStickChain(d, nullptr), f);
    // Only e names d, so with e excluded the walk stops at once and returns its starting item; f
    // is not reached, being stuck to e and not to d.
    EXPECT_EQ(vd_window::firstOfStickChain(d, e), d);
}

TEST_F(StickChain, RingsAndSelfSticksEndTheWalk) {
    u16 today = day_number(0);
    elem* a = add_elem("A", "a", today, 10);
    elem* b = add_elem("B", "b", today, 11);
    elem* c = add_elem("C", "c", today, 12);
    a->hstick = b->id;
    b->hstick = c->id;
    c->hstick = a->id;
    for (elem* linked : {a, b, c}) note_elem_sticks(linked);
    elem* reached = vd_window::firstOfStickChain(a, nullptr);
    // Which member of the ring comes back is left open. What matters is that the call returns,
    // since an endless walk would hang here instead of failing.
    EXPECT_TRUE(reached == a || reached == b || reached == c);

    elem* self = add_elem("self", "s", today, 13);
    self->hstick = self->id;
    self->sstick = self->id;
    note_elem_sticks(self);
    EXPECT_EQ(vd_window::firstOfStickChain(self, nullptr), self);
}

TEST_F(StickChain, OnlyTheFirstPendingRequestIsApplied) {
    elem* other = add_elem("other", "o", 0, 20);
    elem* fresh = add_elem("fresh", "f", 0, 21);
    // The four numbers of the stick are soft-to, hard-to, soft-from and hard-from. A "to" request
    // writes the other item's id (20) into the fresh item, while a "from" request writes the fresh
    // id (21) into the other item. In the third row both "from" values are 20, yet only
    // other->sstick becomes 21.
    struct request {
        RememberStick stick;
        u32 freshSoft, freshHard, otherSoft, otherHard;
    };
    const request requests[] = {
        {{20, 0, 0, 20}, 20, 0, 0, 0},  // soft-to wins over hard-from
        {{0, 20, 20, 0}, 0, 20, 0, 0},  // hard-to over soft-from
        {{0, 0, 20, 20}, 0, 0, 21, 0},  // soft-from over hard-from
        {{0, 0, 0, 20}, 0, 0, 0, 21},
    };
    for (const request& r : requests) {
        // The same two items serve each row, so links left by the previous row would spoil the
        // four comparisons below.
        other->sstick = other->hstick = fresh->sstick = fresh->hstick = 0;
        EXPECT_EQ(r.stick.setYourStick(fresh->id), 1);
        EXPECT_EQ(fresh->sstick, r.freshSoft);
        EXPECT_EQ(fresh->hstick, r.freshHard);
        EXPECT_EQ(other->sstick, r.otherSoft);
        EXPECT_EQ(other->hstick, r.otherHard);
    }
    // With no request pending the result is 0, which tells the caller that nothing was applied.
    EXPECT_EQ(RememberStick().setYourStick(fresh->id), 0);
}

TEST_F(StickChain, TheUndoMemoryKeepsIdsAndCopiesAndTheLastActionOnly) {
    elem* first = add_elem("first", "1", 5, 30);
    first->ivl = 4;
    elem* second = add_elem("second", "2", 6, 31);
    PrevItem prev;
    // A leftover request is planted first, to show that rememberElem drops it.
    prev.stick.softTo = 9;
    prev.rememberElem(first, 1);
    EXPECT_TRUE(prev.valid);
    EXPECT_FALSE(prev.stick.pending());
    EXPECT_EQ(prev.saved.ivl, 4);
    EXPECT_EQ(prev.saved.q, nullptr) << "no pointer into a record that may be freed";
    prev.rememberElem(second, 4);
    // The second call replaces the first record completely: id 30 gives way to 31 and kind 1 to 4.
    EXPECT_EQ(prev.itemId, 31u);
    EXPECT_EQ(prev.kind, 4);

    elem_queue* queued = new_elq("queued q", "queued a", 0);
    prev.rememberElq(queued, 2);
    // A queued record is remembered by its texts, and the id 31 from the call before must not
    // survive.
    EXPECT_EQ(prev.itemId, 0u);
    EXPECT_EQ(prev.question, "queued q");
    // The record has to be deleted before the answer is compared, or a stored pointer would pass
    // as well as a copy.
    delete_elq(queued);
    EXPECT_EQ(prev.answer, "queued a") << "the copy outlives the record";

    RememberStick request;
    request.hardFrom = 30;
    elem_queue* typed = new_elq("typed", "t", 0);
    // Unlike rememberElem, set_elq takes no kind and sets 3 itself, and it keeps the request it is
    // handed.
    prev.set_elq(typed, request);
    EXPECT_EQ(prev.kind, 3);
    EXPECT_EQ(prev.queuedId, typed->id);
    EXPECT_EQ(prev.stick.hardFrom, 30u);
}

class ReviewTexts : public ::testing::Test {
protected:
    // The language is a global that these tests change, so it is put back after each one, even
    // when an expectation has failed.
    void TearDown() override { interfaceLanguage = 0; }
};

TEST_F(ReviewTexts, PromptsByVerbosityAndCounts) {
    interfaceLanguage = 1;
    // A function pointer lets prompts with the same two-number signature share one table; those
    // taking other arguments are checked after the loop.
    struct row {
        const char* (*text)(int, int);
        int verbosity, count;
        const char* expected;
    };
    // Zero is worded differently by prompt: the start prompt prints "0 reviews", the next prompt
    // says "no more", and the grade prompt treats -2 like that too. For the forced prompts -1
    // leaves the count out.
    const row rows[] = {
        {reviewStartPrompt, 0, 1, "Press OK to see the answer (one review left)."},
        {reviewStartPrompt, 1, 7, "Press OK to see the answer (7 reviews left)."},
        {reviewStartPrompt, 1, 0, "Press OK to see the answer (0 reviews left)."},
        {reviewStartPrompt, 2, 7, "Press OK to see the answer."},
        {reviewStartPrompt, 3, 7, ""},
        {reviewNextPrompt, 0, 0, "Press OK to see the answer (no more reviews left for today)."},
        {reviewNextPrompt, 0, 1, "Press OK to see the answer (one more review left for today)."},
        {reviewNextPrompt, 1, 4, "Press OK to see the answer (4 reviews left for today)."},
        {reviewGradePrompt, 0, -2, "Grade? (no more reviews left for today)."},
        {reviewGradePrompt, 1, 1, "Grade? (one more review left for today)."},
        {reviewGradePrompt, 0, 3, "Grade? (3 reviews left for today)."},
        {reviewGradePrompt, 2, 3, "Grade?"},
        {reviewGradePrompt, -1, 3, ""},
        {forcedQuestionPrompt, 0, -1, "Forced ahead-of-scheduled-time reviews mode. Press OK to see the answer."},
        {forcedQuestionPrompt, 2, 5, "Forced reviews mode. 5 left."},
        {forcedQuestionPrompt, 3, 3, "3 left."},
        {forcedQuestionPrompt, 3, -1, ""},
        {forcedAnswerPrompt, 1, -1, "Forced-reviews mode. Pick a grade or press \"Stop\" to finish."},
        {forcedAnswerPrompt, 0, 2, "Forced-reviews mode. Pick a grade. 2 left."},
        {forcedAnswerPrompt, 2, -1, "Forced-reviews mode."},
    };
    for (const row& r : rows) EXPECT_STREQ(r.text(r.verbosity, r.count), r.expected) << r.expected;
    // Null is distinct from the empty string that verbosity 3 gives with a count of -1, so a
    // caller must test for it before using the result as text.
    EXPECT_EQ(forcedQuestionPrompt(7, 3), nullptr) << "an unknown verbosity leaves the status line alone";

    // The arguments are verbosity, items in the queue and reviews left; with 0 reviews the part
    // after the semicolon disappears.
    EXPECT_STREQ(newNextPrompt(0, 12, 0), "Press OK to see the answer (12 items in queue left).");
    EXPECT_STREQ(newNextPrompt(1, 12, 1),
                 "Press OK to see the answer (12 items in queue left; one more review left for today).");
    EXPECT_STREQ(newNextPrompt(0, 12, 9), "Press OK to see the answer (12 items in queue left; 9 reviews left for today).");
    EXPECT_STREQ(newRandomPrompt(0, 3, 2),
                 "Press OK to see the answer (3 items in the queue left; 2 reviews left for today).");
    // The first argument picks the wording, and only the call with 1 prints a category name, so
    // the others pass null.
    EXPECT_STREQ(noMoreReviewsText(0, nullptr), "No more scheduled repetitions left for today.");
    EXPECT_STREQ(noMoreReviewsText(1, "Verbs"), "No more scheduled repetitions for today left in this category (Verbs).");
    EXPECT_STREQ(noMoreReviewsText(3, nullptr), "No more scheduled repetitions for today left in selected categories.");
    EXPECT_STREQ(allForcedText(0), "All items reviewed.");
    EXPECT_STREQ(allForcedText(1), "All items from the selected category reviewed.");
    EXPECT_STREQ(allForcedText(2), "All items from the selected categories reviewed.");
}

TEST_F(ReviewTexts, GradeHelpWithAndWithoutTheInterval) {
    interfaceLanguage = 1;
    EXPECT_STREQ(gradeHelpReviewText(4, 0, 12), "Good: you remember it; last interval was OK; next interval ~12.");
    // An interval of -1 drops the closing clause. Verbosity 1 drops it too, even with 12 supplied,
    // as the next check shows.
    EXPECT_STREQ(gradeHelpReviewText(4, 0, -1), "Good: you remember it; last interval was OK.");
    EXPECT_STREQ(gradeHelpReviewText(4, 1, 12), "Good: you remember it; last interval was OK.");
    EXPECT_STREQ(gradeHelpReviewText(5, 2, 12), "Ideal.");
    EXPECT_STREQ(gradeHelpReviewText(0, 3, 12), "");
    EXPECT_STREQ(gradeHelpNewText(2, 0, 3), "Poor: you remember it poorly; it'll be presented after ~3 days.");
    interfaceLanguage = 2;
    // At verbosity 2 the two helps differ only in the final full stop.
    EXPECT_STREQ(gradeHelpReviewText(5, 2, 1), "B. dobry");
    EXPECT_STREQ(gradeHelpNewText(5, 2, 1), "B. dobry.");
    // EXPECT_STREQ compares bytes, so the accented letter matches only if this source and the
    // language text use the same encoding.
    EXPECT_STREQ(gradeHelpNewText(0, 0, 1), "0: zero; następna powtórka za ~1 dni.");
}

}  // namespace
