// The pictures of the main window and the knowledge manager that the
// repository's README shows. `make screenshots` runs these tests with
// TESSAVORAN_SCREENSHOTS=docs/, so the pictures follow the windows as they
// change; in `make test` they land beside the other screenshots.
#include "collection/knowledge_manager.h"
#include "engine/clock.h"
#include "main_window_fixture.h"

namespace {

class DocsScreenshots : public MainWindowTest {
protected:
    void SetUp() override {
        startSettings = "[SETTINGS]\nsplash=0\nx=0\ny=0\nwidth=760\nheight=520\n";
        MainWindowTest::SetUp();
    }

    // A small collection as a learner builds it: a few categories, items
    // due today and later, and items waiting in the queue.
    std::string makeTour() {
        return makeFolder([] {
            int languages = find_or_add_cat("Languages", 0);
            int spanish = find_or_add_cat("Spanish", languages);
            int geography = find_or_add_cat("Geography", 0);
            int science = find_or_add_cat("Science", 0);
            addItem(1700000001, "What is the Spanish word for <b>butterfly</b>?", "la mariposa", spanish, 0);
            addItem(1700000002, "el perro", "the dog", spanish, 2);
            addItem(1700000003, "la ventana", "the window", spanish, 6);
            addItem(1700000004, "What is the capital of <u>Australia</u>?", "Canberra", geography, 0);
            addItem(1700000005, "Which river flows through Budapest?", "The Danube", geography, 3);
            addItem(1700000006, "What is the chemical symbol of gold?", "Au", science, 0);
            addItem(1700000007, "How many bones does an adult human have?", "206", science, 9);
            new_elq("What is the longest river of Africa?", "The Nile", geography);
            new_elq("la biblioteca", "the library", spanish);
        });
    }
};

TEST_F(DocsScreenshots, MainWindowReviewingAndTheKnowledgeManager) {
    openWindow(makeTour());
    // The review draws among the items due: a fixed draw keeps the pictures
    // the same from one run to the next.
    vd_seed_random(3);
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_REVIEW), nullptr);
    ASSERT_TRUE(runUntil([] { return currentElem != nullptr; }));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_OK), nullptr);
    ASSERT_TRUE(runUntil([this] { return window->gradeButtons[4]->shown() && window->gradeButtons[4]->isEnabled(); }));
    // The pointer off the widgets whose help would fill the status line.
    input().moveTo(window->answerArea);
    settle();
    std::string shown = currentElem->q;
    screenshot("main_window", window);

    knowledge_manager* manager = new knowledge_manager(window, currentElem, nullptr);
    manager->execute(PLACEMENT_SCREEN);
    settle();
    FXTreeItem* selected = manager->getTree()->getCurrentItem();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(knowledge_manager::entryItem(selected), currentElem) << "the manager opens on the item on the screen";
    screenshot("knowledge_manager", manager);
    delete manager;
    EXPECT_EQ(currentElem->q, shown);
}

}  // namespace
