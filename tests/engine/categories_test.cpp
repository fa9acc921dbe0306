// The category array and tree: names, set membership through ancestors,
// sorting parents first, subtree deletion, re-parenting and merging.
#include "file_fixture.h"

#include <random>

namespace {
// Category names of the records, in list order, so that renumbering shows.
std::vector<std::string> item_categories() {
    std::vector<std::string> out;
    for (elem* e = elem_list; e; e = e->next) out.push_back(categories[e->ctgr]->name);
    return out;
}

// The messages of log lines written to standard error, time stamp and
// version taken off; each line must end in its line feed.
std::vector<std::string> logged_messages(const std::string& log) {
    // Each pass takes one line, from at up to its line feed, so an empty log gives an empty list.
    std::vector<std::string> out;
    for (size_t at = 0; at < log.size();) {
        size_t end = log.find('\n', at);
        if (end == std::string::npos) {
            // The rest is kept under a mark that no expected message carries, so a message logged
            // without its line feed fails the comparison instead of passing unseen.
            out.push_back("(unterminated) " + log.substr(at));
            break;
        }
        // The searched text is seven characters long, which is the 7 skipped below. The search
        // does not stop at the line's end: a match in a later line, or none (npos), is not below
        // end, and the line is then kept whole and marked.
        size_t msg = log.find(" 1.5.3 ", at);
        out.push_back(msg < end ? log.substr(msg + 7, end - msg - 7) : "(no prefix) " + log.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// Checks that every parent stands before its children and that each
// category's parent has the expected name ("" for a root).
void expect_tree(const std::vector<std::pair<std::string, std::string>>& name_parent) {
    // The loop below goes from the categories to the expected pairs, so without this count an
    // expected pair that no category matches would go unnoticed. A mismatch leaves only this
    // helper; the calling test goes on.
    ASSERT_EQ(get_cat_count(), name_parent.size());
    for (int i = 0; i < get_cat_count(); i++) {
        category* c = get_cat(i);
        // A root is its own parent, so equality has to pass: a root at 2 has parent 2, while a
        // child at 2 needs its parent at 0 or 1.
        EXPECT_LE(c->parent, i) << c->name;
        std::string parent = c->parent == i ? "" : categories[c->parent]->name;
        bool listed = false;
        for (auto& np : name_parent)
            if (np.first == c->name && np.second == parent) listed = true;
        EXPECT_TRUE(listed) << c->name << " under " << parent;
    }
}
}  // namespace

TEST_F(EngineTest, FindOrAddCleansNamesAndFindsThemAgain) {
    int i = find_or_add_cat("a\"b", -1);
    EXPECT_STREQ(get_cat(i)->name, "a'b");
    EXPECT_EQ(find_or_add_cat("a\"b", -1), i);
    // The name ends at the line feed and the double quote was stored as an apostrophe, so three
    // spellings lead to one category.
    EXPECT_EQ(find_or_add_cat("a'b\nrest", -1), i);
    // With nothing left as a name, the answer is index 0 and no category is added, even when, as
    // in the next line, another parent is asked for.
    EXPECT_EQ(find_or_add_cat("", -1), 0);
    EXPECT_EQ(find_or_add_cat("\nx", 3), 0);
    int longest = find_or_add_cat(std::string(200, 'n').c_str(), -1);
    EXPECT_EQ(strlen(get_cat(longest)->name), 127u);
    // Of the six calls above only two add a category, a'b and the cut name; root is the third.
    EXPECT_EQ(get_cat_count(), 3);
    EXPECT_NE(cat_id_by_index(i), cat_id_by_index(longest));
    // Ids and indexes are separate numbers: an index shifts when categories are sorted or deleted,
    // so the way from index to id and back has to end where it began.
    EXPECT_EQ(cat_index_by_id(cat_id_by_index(longest)), longest);
}

TEST_F(EngineTest, RenameCleansTheNameAndRefusesASiblingsOnly) {
    int lang = find_or_add_cat("Languages", -1);
    int english = find_or_add_cat("English", lang);
    int polish = find_or_add_cat("Polish", lang);
    // A known time is set so that the check after the loop can tell that the renames changed it.
    mark_db_modified(1000);
    struct Case {
        int index;
        const char* name;
        int result;
        const char* stored;  // the name the category has afterwards
    } cases[] = {
        {polish, "English", 1, "Polish"},        // a sibling's name
        {polish, "Polish", 0, "Polish"},         // its own name: nothing to do
        {polish, "Pol\"ish\nrest", 0, "Pol'ish"}, // stored as a created name is
        {lang, "English", 0, "English"},         // a child's name is free for a root
        {english, "", -1, "English"},
        {99, "Nowhere", -1, nullptr},
    };
    // The cases run in order on one tree, so each sees the names left by those before it. A result
    // of 1 means a sibling holds the name, 0 that the category has the name now, and -1 that the
    // name is empty or the index is none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rename_cat(c.index, c.name), c.result);
        if (c.stored) {
            EXPECT_STREQ(get_cat(c.index)->name, c.stored);
        }
    }
    // This shows that the renames as a whole touched the time, not which of them did.
    EXPECT_NE(get_db_modified_time(), 1000);
    int longest = find_or_add_cat("x", -1);
    EXPECT_EQ(rename_cat(longest, std::string(200, 'n').c_str()), 0);
    EXPECT_EQ(strlen(get_cat(longest)->name), 127u);
}

TEST_F(EngineTest, ARootDoesNotMatchItsOwnNameAsAChild) {
    int p = find_or_add_cat("Spanish", -1);
    int child = find_or_add_cat("Spanish", p);
    // A root's parent field holds its own index, so a search for "Spanish" with parent p that
    // compared only these two fields would find p itself. The child has to be a new category, and
    // the second call has to find that child.
    EXPECT_NE(child, p);
    EXPECT_EQ(get_cat(child)->parent, p);
    EXPECT_EQ(find_or_add_cat("Spanish", p), child);
    EXPECT_TRUE(cat_name_exists("Spanish", -1));
    EXPECT_TRUE(cat_name_exists("Spanish", p));
    EXPECT_FALSE(cat_name_exists("Verbs", p));
}

TEST_F(EngineTest, SetMembershipGoesThroughAncestors) {
    int lang = find_or_add_cat("lang", -1);
    int es = find_or_add_cat("es", lang);
    int verbs = find_or_add_cat("verbs", es);
    int other = find_or_add_cat("other", -1);
    struct Case {
        std::vector<int> set;
        int index;
        int in;
    } cases[] = {
        {{es, -1}, verbs, 1}, {{es, -1}, es, 1},    {{es, -1}, lang, 0}, {{lang, -1}, verbs, 1},
        {{other, -1}, verbs, 0}, {{-1}, 0, 0},      {{verbs, -1}, es, 0}, {{other, es, -1}, verbs, 1},
    };
    // A set is a list of indexes ended by -1. A category is in it when it or an ancestor is
    // listed: for {other, es, -1}, verbs is not listed, but its parent es is, so the answer is 1.
    // A list of only -1 holds nothing.
    for (const Case& c : cases) EXPECT_EQ(cat_in_set(c.set.data(), c.index), c.in) << c.index;
    // No set at all is different from an empty one: here it leaves verbs in.
    EXPECT_EQ(cat_in_set(nullptr, verbs), 1);
}

TEST_F(EngineTest, SortPutsParentsFirstAndKeepsRecordsInTheirCategories) {
    int child = find_or_add_cat("child", -1);
    int grandchild = find_or_add_cat("grandchild", -1);
    int parent = find_or_add_cat("parent", -1);
    // The three were made as roots in the order child, grandchild, parent. Writing the parent
    // fields directly puts child before its own parent, the order that sorting has to mend.
    get_cat(child)->parent = (u16)parent;
    get_cat(grandchild)->parent = (u16)child;
    add_elem("g", "", 1, 1, (u16)grandchild);
    add_elem("c", "", 2, 2, (u16)child);
    add_elem("p", "", 3, 3, (u16)parent);
    new_elq("qg", "", grandchild);
    // The fields were changed behind the engine's back, so the flag is cleared by hand to say that
    // the order no longer holds.
    cats_sorted = 0;
    sort_cats();
    EXPECT_EQ(cats_sorted, 1);
    expect_tree({{"root", ""}, {"parent", ""}, {"child", "parent"}, {"grandchild", "child"}});
    // Names are compared, not indexes, because sorting moves categories: a record whose ctgr was
    // not renumbered along with them would now show another category's name.
    EXPECT_EQ(item_categories(), (std::vector<std::string>{"grandchild", "child", "parent"}));
    EXPECT_STREQ(categories[queue_list->ctgr]->name, "grandchild");
}

TEST_F(EngineTest, SwapCatsRenumbersParentsAndRecords) {
    int a = find_or_add_cat("a", -1);
    int b = find_or_add_cat("b", a);
    add_elem("in a", "", 1, 1, (u16)a);
    add_elem("in b", "", 1, 2, (u16)b);
    swap_cats(a, b);
    EXPECT_STREQ(get_cat(a)->name, "b");
    // Category "b" now stands at index a, and its parent "a" has moved to index b, so the link has
    // to follow it there.
    EXPECT_EQ(get_cat(a)->parent, b);
    // The root "a" pointed to itself at its old index and has to point to itself at the new one;
    // left alone, it would become a child of "b".
    EXPECT_EQ(get_cat(b)->parent, b);
    EXPECT_EQ(item_categories(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(EngineTest, DeletingASubtreeCountsOnlyItsOwnRecords) {
    int keep = find_or_add_cat("keep", -1);
    int gone = find_or_add_cat("gone", -1);
    int sub = find_or_add_cat("sub", gone);
    int after = find_or_add_cat("after", -1);
    int after_child = find_or_add_cat("after child", after);
    // These three belong to the sub-category. They are deleted along with "gone" but must not
    // appear in the number returned.
    for (int i = 0; i < 3; i++) add_elem(("s" + std::to_string(i)).c_str(), "", 1, 10 + i, (u16)sub);
    add_elem("g1", "", 1, 20, (u16)gone);
    add_elem("g2", "", 1, 21, (u16)gone);
    new_elq("gq", "", gone);
    add_elem("k", "", 1, 30, (u16)keep);
    add_elem("ac", "", 1, 31, (u16)after_child);
    new_elq("aq", "", after);
    // The selection is made before the deletion, so the later count of 2 shows that deleted items
    // leave it too.
    select_elems(nullptr);

    // The three counted are g1, g2 and the queued gq, which are filed directly under "gone".
    EXPECT_EQ(delete_cat(gone), 3);
    EXPECT_EQ(get_elem_count(), 2);
    EXPECT_EQ(get_elq_count(), 1);
    EXPECT_EQ(get_selection_count(), 2);
    // "after" and its child stood behind the deleted pair and move down by two places, so their
    // parent links and records have to be renumbered as well.
    expect_tree({{"root", ""}, {"keep", ""}, {"after", ""}, {"after child", "after"}});
    EXPECT_EQ(item_categories(), (std::vector<std::string>{"keep", "after child"}));
    EXPECT_STREQ(categories[queue_list->ctgr]->name, "after");
    EXPECT_EQ(delete_cat_by_id(9999), 0);
}

TEST_F(EngineTest, DeletingTheOnlyCategoryLeavesRoot) {
    add_elem("x", "", 1, 1, 0);
    // The record's own category goes, and a new root takes its place, so that index 0 stays valid
    // for later calls.
    EXPECT_EQ(delete_cat(0), 1);
    ASSERT_EQ(get_cat_count(), 1);
    EXPECT_STREQ(get_cat(0)->name, "root");
    EXPECT_TRUE(is_root_cat(0));
}

TEST_F(EngineTest, AMoveUnderADescendantIsRefused) {
    int top = find_or_add_cat("top", -1);
    int mid = find_or_add_cat("mid", top);
    int low = find_or_add_cat("low", mid);
    struct Move {
        int parent, child;
        const char* logged;
    } moves[] = {
        {low, top, "Illegal operation. trying to make top child of low, but top is already a parent for low"},
        {mid, top, "Illegal operation. trying to make top child of mid, but top is already a parent for mid"},
        {low, mid, "Illegal operation. trying to make mid child of low, but mid is already a parent for low"},
        {low, low, "Illegal operation. trying to make low child of low, but low is already a parent for low"},
    };
    // The moves cover a grandchild, two direct children and the category itself. Each would close
    // a loop in the parent links, and a walk to the root would then never end.
    for (const Move& m : moves) {
        std::string log = capture_log([&] { EXPECT_EQ(make_cat_child(m.parent, m.child), -1); });
        EXPECT_EQ(logged_messages(log), std::vector<std::string>{m.logged});
    }
    // A refused move must leave the tree as it was, so the tree is checked once after all four.
    expect_tree({{"root", ""}, {"top", ""}, {"mid", "top"}, {"low", "mid"}});
}

TEST_F(EngineTest, MovingOntoASameNamedSiblingMerges) {
    int a = find_or_add_cat("A", -1);
    int b = find_or_add_cat("B", -1);
    int a_words = find_or_add_cat("words", a);
    int b_words = find_or_add_cat("words", b);
    find_or_add_cat("deep", b_words);
    add_elem("from b", "", 1, 1, (u16)b_words);
    add_elem("from a", "", 1, 2, (u16)a_words);
    // The id is noted before the merge to show that the category already under A survives, and not
    // a new or renumbered one.
    u16 absorbing_id = cat_id_by_index(a_words);

    int result = make_cat_child_by_id(cat_id_by_index(a), cat_id_by_index(b_words));
    // The moved "words" stood above the surviving one in the array, so its removal does not shift
    // the index returned.
    EXPECT_EQ(result, a_words);
    EXPECT_EQ(cat_index_by_id(absorbing_id), a_words);
    // "deep" hung under the category that vanished and has to hang under the surviving "words",
    // not be deleted with its old parent.
    expect_tree({{"root", ""}, {"A", ""}, {"B", ""}, {"words", "A"}, {"deep", "words"}});
    EXPECT_EQ(item_categories(), (std::vector<std::string>{"words", "words"}));
}

TEST_F(EngineTest, MakingARootMergesWithASameNamedRoot) {
    int a = find_or_add_cat("A", -1);
    int x = find_or_add_cat("X", -1);
    int inner = find_or_add_cat("X", a);
    add_elem("inner", "", 1, 1, (u16)inner);
    EXPECT_EQ(make_cat_root(inner), x);
    expect_tree({{"root", ""}, {"A", ""}, {"X", ""}});
    EXPECT_EQ(item_categories(), (std::vector<std::string>{"X"}));
    EXPECT_EQ(make_cat_root_by_id(12345), -1);
    int lone = find_or_add_cat("lone", a);
    // Here -1 means that nothing was merged, not that the move failed: the next line finds the
    // category a root. For an id that is not found, as above, the result is also -1.
    EXPECT_EQ(make_cat_root(lone), -1);
    EXPECT_TRUE(is_root_cat(lone));
}

TEST_F(EngineTest, ByIdMovesReportMissingCategories) {
    int a = find_or_add_cat("A", -1);
    std::string log = capture_log([&] {
        EXPECT_EQ(make_cat_child_by_id(999, cat_id_by_index(a)), -1);
        EXPECT_EQ(make_cat_child_by_id(cat_id_by_index(a), 999), -1);
        // With both ids unknown the parent is looked for first and ends the call, so one message
        // is logged, not two.
        EXPECT_EQ(make_cat_child_by_id(999, 998), -1);
    });
    EXPECT_EQ(logged_messages(log), (std::vector<std::string>{"make_cat_child_by_id(), cannot find parentCat",
                                                              "make_cat_child_by_id(), cannot find cat",
                                                              "make_cat_child_by_id(), cannot find parentCat"}));
}

namespace {

// The flags a file writer marks categories in: one zeroed byte per category.
void clearCatWrittenFlags() {
    free(cat_written);
    // At least one byte is asked for, since calloc may return null for a size of zero and an empty
    // array would then look like a failure.
    cat_written = static_cast<unsigned char*>(xcalloc(categories_count ? categories_count : 1, 1));
}

}  // namespace

TEST_F(EngineTest, WrittenFlagsFollowTheCount) {
    find_or_add_cat("A", -1);
    clearCatWrittenFlags();
    ASSERT_NE(cat_written, nullptr);
    EXPECT_EQ(cat_written[0], 0);
    EXPECT_EQ(cat_written[1], 0);
    free_categories();
    EXPECT_EQ(get_cat_count(), 0);
    EXPECT_EQ(get_cat(0), nullptr);
}

// ---- Many categories deleted or merged at once, against one at a time ------

namespace {

// The deletion and the merge as they were written first, a category at a
// time, each walking the lists: the oracle the one-pass ones must agree with.
namespace oracle {

// new_index is indexed by a category's old index and gives its new one. A record whose ctgr lies
// outside the table keeps its value. What is counted by category is dropped first, because writing
// ctgr directly would leave it out of date.
void renumber_records(const std::vector<int>& new_index) {
    forget_due_per_category();
    for (elem* e = elem_list; e; e = e->next)
        if (e->ctgr < new_index.size()) e->ctgr = (u16)new_index[e->ctgr];
    for (elem_queue* q = queue_list; q; q = q->next)
        if (q->ctgr < new_index.size()) q->ctgr = (u16)new_index[q->ctgr];
}

// ctx points to one flag per category, by the indexes in force before the deletion. A ctgr beyond
// the flags counts as outside the subtree, so such a record is kept.
bool elem_in(const elem* e, void* ctx) {
    auto* in = static_cast<const std::vector<char>*>(ctx);
    return e->ctgr < in->size() && (*in)[e->ctgr];
}
bool elq_in(const elem_queue* q, void* ctx) {
    auto* in = static_cast<const std::vector<char>*>(ctx);
    return q->ctgr < in->size() && (*in)[q->ctgr];
}

int delete_cat(int index) {
    if (!is_valid_cat_index(index)) return 0;
    int count = categories_count;
    // 0 means not yet known, 1 in the subtree of index, 2 outside it. Each walk goes up until it
    // meets a known category, then gives its verdict to the whole chain, so later walks stop
    // early. With index 2 and category 3 under it, the walk from 3 stops at 2 and marks 3 as 1.
    std::vector<char> state(count, 0);
    state[index] = 1;
    std::vector<int> chain;
    for (int k = 0; k < count; k++) {
        int cur = k;
        chain.clear();
        while (state[cur] == 0 && (int)chain.size() <= count) {
            chain.push_back(cur);
            int parent = categories[cur]->parent;
            // A root, or a category whose parent lies beyond the array, ends the walk without
            // having met index, so it is outside.
            if (parent == cur || parent >= count) {
                state[cur] = 2;
                break;
            }
            cur = parent;
        }
        // The state is still 0 only when the walk ran into a loop that does not pass through index
        // and was stopped by the chain's length; those categories are kept.
        char verdict = state[cur] ? state[cur] : 2;
        for (int c : chain) state[c] = verdict;
    }
    std::vector<char> in_subtree(count);
    for (int k = 0; k < count; k++) in_subtree[k] = state[k] == 1;
    // Only records filed directly under index are counted, and this has to come before the
    // deletion frees them.
    int own = 0;
    for (elem* e = elem_list; e; e = e->next)
        if (e->ctgr == index) own++;
    for (elem_queue* q = queue_list; q; q = q->next)
        if (q->ctgr == index) own++;
    // Records go while ctgr still holds old indexes, the ones in_subtree is built on. After the
    // renumbering a kept record could match a deleted category's flag.
    delete_elems_if(elem_in, &in_subtree);
    delete_elqs_if(elq_in, &in_subtree);
    // With six categories of which 2 and 3 are deleted, this becomes 0, 1, 0, 0, 2, 3. The zeros
    // of deleted categories are never used by a kept record, as theirs are already gone.
    std::vector<int> new_index(count, 0);
    int kept = 0;
    for (int k = 0; k < count; k++) {
        if (in_subtree[k]) {
            category* c = categories[k];
            free(c->name);
            free(c);
        } else {
            new_index[k] = kept;
            // kept never runs ahead of k, so closing the gaps in place overwrites no category that
            // is still to be read.
            categories[kept++] = categories[k];
        }
    }
    categories_count = (u16)kept;
    // Parent fields still hold old indexes here. A root's link to itself maps to its new place
    // through the same table.
    for (int k = 0; k < kept; k++) {
        u16& p = categories[k]->parent;
        if (p < count) p = (u16)new_index[p];
    }
    renumber_records(new_index);
    if (categories_count == 0) create_root_cat();
    cats_sorted = 0;
    mark_db_modified();
    return own;
}

int delete_cat_by_id(u16 id) {
    int index = cat_index_by_id(id);
    return index < 0 ? 0 : delete_cat(index);
}

int merge_same_named_cat(int index) {
    if (!is_valid_cat_index(index)) return -1;
    int parent = categories[index]->parent;
    bool root = parent == index;
    // The search runs downwards, so among several same-named candidates the highest index wins.
    // The merge under test has to choose the same one, since the results are compared.
    for (int j = categories_count - 1; j >= 0; j--) {
        if (j == index || strcmp(categories[j]->name, categories[index]->name) != 0) continue;
        // Two roots have different parent fields, each its own index, so comparing parents alone
        // would not pair them; they need a test of their own.
        if (!((root && categories[j]->parent == j) || categories[j]->parent == parent)) continue;
        forget_due_per_category();
        // Children are moved first because delete_cat takes the whole subtree: any left under
        // index would be deleted with their records. The records below are moved before it for the
        // same reason.
        for (int k = 0; k < categories_count; k++)
            if (k != index && categories[k]->parent == index) categories[k]->parent = (u16)j;
        for (elem* e = elem_list; e; e = e->next)
            if (e->ctgr == index) e->ctgr = (u16)j;
        for (elem_queue* q = queue_list; q; q = q->next)
            if (q->ctgr == index) q->ctgr = (u16)j;
        delete_cat(index);
        return j;
    }
    return -1;
}

}  // namespace oracle

// A collection of `categories` categories in a tree (some names repeated, so
// that moves merge), items over a month of days and queued items, made the
// same for the same seed.
void random_collection(unsigned seed, int count) {
    // The raw numbers of this generator are fixed by the C++ standard, and taking remainders keeps
    // them so; the library's distributions may differ between platforms.
    std::mt19937 rng(seed);
    const char* names[] = {"words", "verbs", "maps", "dates", "notes"};
    // Five words with a digit from 0 to 2 give at most fifteen names, so repeats are common. A
    // name already present under the chosen parent is found, not added, so the collection can be
    // smaller than count and callers ask get_cat_count().
    for (int i = 1; i < count; i++)
        find_or_add_cat((std::string(names[rng() % 5]) + std::to_string(i % 3)).c_str(), rng() % 3 ? (int)(rng() % i) : -1);
    for (int i = 0; i < 120; i++) {
        const std::string q = "q" + std::to_string(i);
        EngineTest::add_elem(q.c_str(), "a", (u16)(rng() % 30), 5000 + i, (u16)(rng() % get_cat_count()));
    }
    for (int i = 0; i < 40; i++) new_elq(("queued " + std::to_string(i)).c_str(), "a", (int)(rng() % get_cat_count()));
}

// The collection as a user meets it: the categories (id, name, parent's id),
// every record in list order with its category's id, and what the store
// counts and chains by category tell of it, checked against the records.
std::string collection_state(u16 today) {
    std::ostringstream o;
    const int n = get_cat_count();
    for (int i = 0; i < n; i++) o << "category " << get_cat(i)->id << " " << get_cat(i)->name << " in " << cat_id_by_index(get_cat(i)->parent) << "\n";
    std::vector<int> items(n, 0), due(n, 0);
    for (elem* e = elem_list; e; e = e->next) {
        o << "item " << e->id << " in " << cat_id_by_index(e->ctgr) << "\n";
        items[e->ctgr]++;
        // An item is due on its day and after it: with today at 12, day 12 adds 1 and day 13 adds
        // 0.
        due[e->ctgr] += e->tmtrpt <= today;
    }
    for (elem_queue* q = queue_list; q; q = q->next) o << "queued " << q->q << " in " << cat_id_by_index(q->ctgr) << "\n";
    const int* counted = items_per_category(n);
    const int* counted_due = due_items_per_category(today, n);
    for (int i = 0; i < n; i++) {
        // Nothing is written while the store agrees with the records; a wrong count adds a line,
        // which makes the texts of two collections differ.
        if (counted[i] != items[i]) o << "items of " << get_cat(i)->id << " counted " << counted[i] << "\n";
        if (counted_due[i] != due[i]) o << "due of " << get_cat(i)->id << " counted " << counted_due[i] << "\n";
        // Each category's chains hold its items of each day, in list order.
        for (int day = next_day_with_items(0, 65535); day >= 0; day = next_day_with_items(day + 1, 65535)) {
            std::vector<u32> chained, listed;
            for (elem* e = first_elem_of_category_on_day(i, (u16)day); e; e = e->cnext) chained.push_back(e->id);
            for (elem* e = elem_list; e; e = e->next)
                if (e->ctgr == i && e->tmtrpt == day) listed.push_back(e->id);
            if (chained != listed) o << "chain of " << get_cat(i)->id << " on day " << day << " differs\n";
        }
    }
    return o.str();
}

}  // namespace

// Categories deleted together (with sub-categories among them, an id of no
// category, one twice) leave the same collection as deleted one at a time
// by the first deletion, and the store's counts and chains by category stay
// right without being counted again; the counts were taken before, so that
// they are kept, not counted afresh.
TEST_F(EngineTest, ManyCategoriesDeletedAtOnceMatchOneAtATime) {
    const u16 today = 12;
    for (unsigned seed = 1; seed <= 30; seed++) {
        SCOPED_TRACE(seed);
        // The choice of ids has its own generator, seeded apart from the collection's, so drawing
        // them leaves the collection's sequence alone and it can be built again.
        std::mt19937 rng(seed * 7919);
        random_collection(seed, 3 + seed % 10);
        const int count = get_cat_count();
        std::vector<u16> ids;
        for (int k = 0, chosen = 1 + rng() % count; k < chosen; k++) ids.push_back(cat_id_by_index((int)(rng() % count)));
        ids.push_back(ids.front());
        ids.push_back(999);
        // Every fifth seed deletes all the categories, which leads to the case where a new root
        // has to be made.
        if (seed % 5 == 0)
            for (int i = 0; i < count; i++) ids.push_back(cat_id_by_index(i));
        // Ids are used because indexes shift after each deletion. One already gone, as a
        // sub-category or by being listed twice, is not found and changes nothing.
        for (u16 id : ids) oracle::delete_cat_by_id(id);
        const std::string expected = collection_state(today);
        engine_reset();
        // The same seed after a reset gives the same categories and ids, so the list chosen from
        // the first collection fits this one.
        random_collection(seed, 3 + seed % 10);
        items_per_category(get_cat_count());
        due_items_per_category(today, get_cat_count());
        delete_cats_by_ids(ids);
        EXPECT_EQ(collection_state(today), expected);
        engine_reset();
    }
}

// A category moved onto a same-named sibling, or made a root beside a
// same-named root, merges as the first merge did: the same collection, the
// same index returned, and the store's counts and chains right.
TEST_F(EngineTest, MergesMatchTheFirstMerge) {
    const u16 today = 12;
    for (unsigned seed = 1; seed <= 30; seed++) {
        SCOPED_TRACE(seed);
        random_collection(seed, 4 + seed % 9);
        const int count = get_cat_count();
        std::mt19937 rng(seed * 31);
        // Pairs of same-named categories with other parents: one is moved beside the other.
        std::vector<std::pair<int, int>> pairs;
        for (int i = 0; i < count; i++)
            for (int j = 0; j < count; j++)
                if (i != j && !strcmp(get_cat(i)->name, get_cat(j)->name) && get_cat(i)->parent != get_cat(j)->parent)
                    pairs.push_back({i, j});
        // The collection is already built, so it has to be cleared before going on; otherwise the
        // next seed would add to it.
        if (pairs.empty()) {
            engine_reset();
            continue;
        }
        const std::pair<int, int> pair = pairs[rng() % pairs.size()];
        const bool root = is_root_cat(pair.second);
        const u16 moved = cat_id_by_index(pair.first), beside = cat_id_by_index(get_cat(pair.second)->parent);
        // This only rewrites the parent field and leaves two same-named categories side by side,
        // the state in which a merge is called. A new root has to point to its own index. Ids are
        // looked up at each call because it runs on both collections.
        auto place = [&] {
            const int index = cat_index_by_id(moved);
            get_cat(index)->parent = (u16)(root ? index : cat_index_by_id(beside));
            return index;
        };
        const int expectedResult = oracle::merge_same_named_cat(place());
        const std::string expected = collection_state(today);
        engine_reset();
        random_collection(seed, 4 + seed % 9);
        // Moving a category changes no record's ctgr, so counts taken here still hold when the
        // merge starts, and it is the merge that has to keep them right.
        items_per_category(get_cat_count());
        due_items_per_category(today, get_cat_count());
        EXPECT_EQ(merge_same_named_cat(place()), expectedResult);
        EXPECT_EQ(collection_state(today), expected);
        engine_reset();
    }
}
