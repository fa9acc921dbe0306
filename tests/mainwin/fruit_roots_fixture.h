// A folder of fruit over three root categories for the windows that list
// many records (the knowledge manager's commands, the search results'):
// "root" with pears, an empty "Box", and "Fruit" with apples, learning and
// queued, over several days; two apples name an image only they use. A
// folder may repeat ids within a list: with twin ids each pear has the id
// of an apple.
#pragma once
#include "engine/categories.h"
#include "language_fixture.h"
#include "temp_dir.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

class FruitRootsTest : public LanguageWindowTest {
public:
    // The records of each kind.
    static constexpr int kApples = 200, kQueuedApples = 60, kPears = 40, kQueuedPears = 10;

protected:
    // A folder of this size gets the backups offer once opened: made already.
    std::string moreSettings() const override { return "splash=0\nbackup_dialog_displayed=2000000000\n"; }

    // The folder, named name. Apple i is "apple %03d" ("fruit %03d") of id
    // 1600000000 + i, queued apple i "apple queued %02d"; pear i is "pear
    // %02d" ("fruit", with twinIds "pear") of id 1600001000 + i, with twinIds
    // 1600000000 + i.
    std::string fruitFolder(const std::string& name = "db", bool twinIds = false) {
        const std::string folder = makeFolder([twinIds] {
            find_or_add_cat("Box", -1);
            int fruit = find_or_add_cat("Fruit", -1);
            char q[64], a[64];
            for (int i = 0; i < kApples; i++) {
                snprintf(q, sizeof q, "apple %03d%s", i, i < 2 ? "<img>imgs/apples.png</img>" : "");
                snprintf(a, sizeof a, "fruit %03d", i);
                addItem(1600000000 + i, q, a, fruit, i % 7 - 3);
            }
            for (int i = 0; i < kQueuedApples; i++) {
                snprintf(q, sizeof q, "apple queued %02d", i);
                snprintf(a, sizeof a, "fruit queued %02d", i);
                new_elq(q, a, fruit);
            }
            for (int i = 0; i < kPears; i++) {
                snprintf(q, sizeof q, "pear %02d", i);
                addItem((twinIds ? 1600000000 : 1600001000) + i, q, twinIds ? "pear" : "fruit", 0, i % 5 - 2);
            }
            for (int i = 0; i < kQueuedPears; i++) {
                snprintf(q, sizeof q, "pear queued %02d", i);
                new_elq(q, "fruit", 0);
            }
        }, name);
        mkdir((folder + "imgs").c_str(), 0755);
        write_file(folder + "imgs/apples.png", "apples");
        return folder;
    }
};
