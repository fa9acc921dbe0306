// The duplicate manager's "Similar question and answer" search as a user
// reaches it: the menu entry clicked, the mode chosen with the wheel over its
// list box, a group clicked. Hundreds of items whose question is only an
// image (so empty once normalised) stand among the groups with answers that
// differ: the listed groups, in the order of their texts, and a group's
// duplicates are the search's, in English and in Polish.
#include "collection/duplicate_finder.h"
#include "collection/duplicate_manager.h"
#include "collection/item_rows.h"
#include "duplicate_manager_steps.h"
#include "engine/categories.h"
#include "main_window_fixture.h"
#include "menu_clicks.h"

#include <algorithm>
#include <fxkeys.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

class SimilarDuplicatesTest : public MainWindowTest, public ::testing::WithParamInterface<int> {
protected:
    std::string settings() const override {
        return "[SETTINGS]\nlanguage=" + std::to_string(GetParam()) + "\nwidth=760\nheight=520\nx=0\ny=0\n";
    }
    bool polish() const { return GetParam() == 2; }
};

// A row's text as the manager writes it for a learning or queued item.
std::string rowText(int category, const char* question) {
    return itemRowText(category, question).text();
}

std::vector<std::string> rows(FXList* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->getNumItems(); i++) out.push_back(list->getItemText(i).text());
    return out;
}

TEST_P(SimilarDuplicatesTest, GroupsListedInTheOrderOfTheirTexts) {
    // Offered lately: no offer of backups comes meanwhile.
    app()->reg().writeIntEntry("SETTINGS", "backup_dialog_displayed", (FXint)time(nullptr));
    std::vector<std::string> expectedGroups;
    std::map<std::string, std::vector<std::string>> expectedMembers;  // by the group's text
    openWindow(makeFolder([&] {
        const int words = find_or_add_cat("Słówka", 0);
        u32 id = 1800000000;
        // Only an image each, with answers unlike each other; two of them alike.
        std::mt19937 rng(5);
        for (int i = 0; i < 300; i++) {
            std::string answer;
            for (int c = 0; c < 12; c++) answer += (char)('a' + rng() % 26);
            addItem(id++, ("<img>obrazki/" + std::to_string(i) + ".jpg</img>").c_str(), answer.c_str(), words, 5);
        }
        const char* image = "<img>obrazki/dom.jpg</img>";
        addItem(id++, image, "the big red house in the village", words, 5);
        addItem(id++, "<img>obrazki/domy.jpg</img>", "the big red houses in the village", words, 5);
        expectedGroups.push_back(rowText(words, image));
        expectedMembers[expectedGroups.back()] = {rowText(words, "<img>obrazki/domy.jpg</img>")};
        // The shorter question comes first, and heads its group.
        addItem(id++, "Stolica Polski?", "Warszawa", 0, 5);
        addItem(id++, "stolica polski", "Warszawa.", 0, 5);
        expectedGroups.push_back(rowText(0, "stolica polski"));
        expectedMembers[expectedGroups.back()] = {rowText(0, "Stolica Polski?")};
        // A queued item alike to a learning item: the search before left
        // the queued one first, its answer sorting first.
        addItem(id++, "What is H2O?", "Water!", words, 5);
        new_elq("what is <b>H2O</b>?", "water", words);
        expectedGroups.push_back(rowText(words, "what is <b>H2O</b>?"));
        expectedMembers[expectedGroups.back()] = {rowText(words, "What is H2O?")};
        // Alike, in two categories.
        addItem(id++, "kot", "cat", 0, 5);
        addItem(id++, "kot", "cat", words, 5);
    }));
    std::sort(expectedGroups.begin(), expectedGroups.end());
    app()->reg().writeIntEntry("Duplicate Manager", "mode", DUP_SAME_A);
    app()->reg().writeIntEntry("Duplicate Manager", "catmode", 0);

    auto found = [&](int groups) {
        return [=](FXTopWindow* d) {
            return d->getTitle() == FXStringFormat(polish() ? "Menedżer Duplikatów (znalezionych duplikatów: %d)"
                                                            : "Duplicate Manager (found duplicates: %d)",
                                                   groups);
        };
    };
    // A notch of the wheel over the modes: from Same answer to Similar question and answer.
    const gui::ModalSeam::Answer turnWheel = duplicateSteps::turnModesWheel(input());
    std::vector<std::string> listed;
    auto clickFirstGroup = [&](FXTopWindow* d) {
        duplicate_manager* manager = static_cast<duplicate_manager*>(d);
        EXPECT_EQ(manager->getMode(), DUP_SIMILAR_QA);
        listed = rows(manager->getGroupList());
        FXList* groups = manager->getGroupList();
        input().moveTo(groups, groups->getWidth() / 2, groups->getItemHeight(0) / 2 + 2);
        input().pressButton();
        input().releaseButton();
    };
    auto firstGroupShown = [&](FXTopWindow* d) {
        return static_cast<duplicate_manager*>(d)->getDuplicateList()->getNumItems() > 0;
    };
    std::vector<std::string> members;
    auto escape = [&](FXTopWindow* d) {
        members = rows(static_cast<duplicate_manager*>(d)->getDuplicateList());
        settle();
        screenshot(std::string("duplicate_manager_similar_qa_") + (polish() ? "pl" : "en"), d);
        input().focus(d);
        input().tapKey(KEY_Escape);
    };
    using duplicateSteps::inTurn;
    auto nothing = [](FXTopWindow*) {};
    // Same answer finds no answers equal within a category; Similar question
    // and answer the three groups.
    modals().arm(inTurn(nothing, found(0), inTurn(turnWheel, found(3), inTurn(clickFirstGroup, firstGroupShown, escape))));
    ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_DUPLICATE_MANAGER));
    ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
    EXPECT_TRUE(modals().failures().empty());
    EXPECT_EQ(listed, expectedGroups);
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(members, expectedMembers[listed.front()]);
}

INSTANTIATE_TEST_SUITE_P(Languages, SimilarDuplicatesTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param == 2 ? "Polish" : "English"; });

}  // namespace
