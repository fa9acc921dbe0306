// The knowledge manager's entry set, against a plain set of the same
// entries: records side by side (as the store lays them out) share their
// runs of slots, so takings out in any order must leave every other entry
// findable.
#include "collection/km_entry_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

struct tableCase {
    int entries;       // entries put in
    bool reserved;     // the array sized first (a large one mapped apart from the heap), else grown on the way
    unsigned seed;     // the order they are taken out in
};

class KmEntryTableTest : public ::testing::TestWithParam<tableCase> {};

TEST_P(KmEntryTableTest, EntriesStayFindableAsOthersGoAndAllCanBeTakenOut) {
    const tableCase c = GetParam();
    // The records: one array, so that their addresses lie side by side.
    std::vector<long> records((size_t)c.entries);
    std::vector<std::unique_ptr<FXTreeItem>> entries;
    kmEntryTable table;
    if (c.reserved) table.reserve((size_t)c.entries);
    for (long& r : records) {
        entries.emplace_back(new FXTreeItem(FXString::null, nullptr, nullptr, &r));
        table.insert(entries.back().get());
    }
    ASSERT_EQ(table.size(), (size_t)c.entries);
    std::vector<FXTreeItem*> order;
    for (auto& e : entries) order.push_back(e.get());
    std::shuffle(order.begin(), order.end(), std::mt19937(c.seed));
    std::set<FXTreeItem*> left(order.begin(), order.end());
    // Half go by name, checked after each.
    for (size_t i = 0; i < order.size() / 2; i++) {
        ASSERT_TRUE(table.erase(order[i]));
        left.erase(order[i]);
        EXPECT_FALSE(table.erase(order[i])) << "taken out twice";
        EXPECT_EQ(table.find(order[i]->getData()), nullptr);
        if (i % (order.size() / 8 + 1) == 0) {
            for (FXTreeItem* e : left) ASSERT_EQ(table.find(e->getData()), e) << i;
        }
    }
    EXPECT_EQ(table.size(), left.size());
    // Moved, the set goes whole and leaves an empty one behind.
    kmEntryTable moved(std::move(table));
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.find(order.back()->getData()), nullptr);
    // The rest are taken out one by one, each once.
    while (FXTreeItem* e = moved.takeAny()) ASSERT_EQ(left.erase(e), 1u);
    EXPECT_TRUE(left.empty());
    EXPECT_TRUE(moved.empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, KmEntryTableTest,
                         ::testing::Values(tableCase{1, false, 1}, tableCase{13, false, 2}, tableCase{1000, false, 3},
                                           tableCase{1000, true, 4}, tableCase{20000, true, 5},
                                           tableCase{140000, true, 6}));

}  // namespace
