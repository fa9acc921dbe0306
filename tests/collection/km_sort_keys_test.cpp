// The knowledge manager's alphabetical sort keys, against a plain stable
// sort of the same labels: the labels of a large category fill several of
// the keys' blocks, and labels alike in their first bytes are told apart by
// the rest, wherever each lies.
#include "collection/km_sort_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "collection/knowledge_manager.h"
#include "collection/tree_label.h"

namespace {

TEST(KmSortKeysTest, LabelsOverSeveralBlocksSortAsAPlainSortOfTheLabels) {
    // Long questions sharing their first bytes, in a shuffled order, enough
    // of them to fill several megabytes of labels.
    std::mt19937 random(7);
    std::vector<std::string> questions;
    for (int i = 0; i < 12000; i++) {
        std::string q = "same start " + std::string(250, 'x') + std::to_string(random() % 5000);
        questions.push_back(q);
    }
    std::vector<elem> records(questions.size());
    for (size_t i = 0; i < questions.size(); i++) records[i].q = &questions[i][0];
    kmSortKeys keys(0, 1000);
    for (elem& r : records) keys.addRecord(&r, KM_ITEM);
    // The plain sort of the same labels is the oracle.
    std::vector<std::pair<std::string, const elem*>> plain;
    for (const elem& r : records) plain.push_back({treeLabel(r.q), &r});
    std::stable_sort(plain.begin(), plain.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    while (keys.sortSlice()) {
    }
    ASSERT_EQ(keys.size(), plain.size());
    for (size_t i = 0; i < plain.size(); i++) {
        ASSERT_EQ(keys[i], plain[i].second) << i;
        ASSERT_STREQ(keys.labelOf(i), plain[i].first.c_str()) << i;
    }
}

}  // namespace
