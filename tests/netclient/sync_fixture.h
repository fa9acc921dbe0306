// Fixture for synchronisation tests: the loopback server with its sync side
// and media folder, a client database folder, builders for items, and a
// snapshot of everything a synchronisation may change.
#pragma once
#include "patience.h"
#include "engine/ann.h"
#include "engine/categories.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/engine_fixture.h"
#include "netclient/media_sync.h"
#include "netclient/netsync.h"
#include "netclient/sync_cases.h"
#include "netclient/sync_summary.h"
#include "net_fixture.h"
#include "temp_dir.h"
#include "server/sync_server.h"
#include <dirent.h>
#include <map>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

// Every file under `root` with its content, by relative name.
inline std::map<std::string, std::string> folder_files(const std::string& root, const std::string& rel = "") {
    std::map<std::string, std::string> out;
    DIR* d = opendir((root + "/" + rel).c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        std::string r = rel.empty() ? n : rel + "/" + n;
        struct stat st;
        if (stat((root + "/" + r).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            auto sub = folder_files(root, r);
            out.insert(sub.begin(), sub.end());
            out[r + "/"] = "";
        } else {
            out[r] = read_file(root + "/" + r);
        }
    }
    closedir(d);
    return out;
}

// Names of the database folder's own files as a hostile server would send
// them for download: any letter case, kept copies, temporaries, backups.
inline std::vector<std::string> own_file_names_planted() {
    return {"elements.bin", "ELEMENTS.XML", "Queue.txt", "queue.tmp", "elements.tmp", "lockfile", "save.commit",
            "weights.bin", "User_Cases.bin", "error.log", "elements.bin.damaged", "sub\\save.commit",
            "tessavoran_backup_-tmp-db_monday.zip", "backups/tessavoran_backup_x_friday.zip.tmp"};
}

inline int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

// What a synchronisation may change in the open database.
struct DbSnapshot {
    std::map<u32, std::tuple<std::string, std::string, std::vector<u16>, u32, u32>> items;
    std::vector<std::tuple<u16, std::string, std::string>> queue;
    std::vector<std::tuple<std::string, std::vector<u32>, u16, std::vector<std::string>>> cats;
    std::vector<float> weights;
    std::vector<std::vector<float>> cases;
    time_t start;

    static DbSnapshot take() {
        DbSnapshot s;
        for (elem* e = elem_list; e; e = e->next)
            s.items[e->id] = std::make_tuple(std::string(e->q), std::string(e->a),
                                             std::vector<u16>{e->tmtrpt, e->stmtrpt, e->ctgr, e->livl, e->rllivl,
                                                              e->ivl, e->rp, e->gr},
                                             e->sstick, e->hstick);
        for (elem_queue* q = queue_list; q; q = q->next) s.queue.emplace_back(q->ctgr, q->q, q->a);
        for (int i = 0; i < categories_count; i++) {
            const category* c = categories[i];
            std::vector<std::string> strings;
            for (const char* t : {c->qimg, c->aimg, c->qfont, c->afont}) strings.push_back(t ? t : "");
            s.cats.emplace_back(c->name, std::vector<u32>{c->qbgclr, c->abgclr, c->qfntclr, c->afntclr},
                                      c->parent, strings);
        }
        s.weights.assign(ann_weights, ann_weights + ANN_WEIGHTS);
        for (int i = builtin_ucases_count; ucases && i < ucases_count; i++)
            s.cases.emplace_back(ucases[i]->v, ucases[i]->v + 5);
        s.start = time_of_start;
        return s;
    }
    bool operator==(const DbSnapshot& o) const {
        return items == o.items && queue == o.queue && cats == o.cats && weights == o.weights &&
               cases == o.cases && start == o.start;
    }
};

class SyncTest : public NetTest {
protected:
    std::unique_ptr<SyncServer> sync;
    TempDir client_folder, server_folder;
    std::string client_dir = client_folder.path(), server_media = server_folder.path();

    void SetUp() override {
        NetTest::SetUp();
        vd_seed_random(7);
        ASSERT_FALSE(client_dir.empty());
        ASSERT_FALSE(server_media.empty());
        open_folder(client_dir);
        sync.reset(new SyncServer(server_media));
        sync->attach(*server);
        // A loopback peer meets these however busy the machine; a test of a
        // time-out sets the limits it needs.
        set_net_time_limits(patienceMs / 1000, 200, patienceMs);
    }

    void TearDown() override {
        free_sync_state();
        NetTest::TearDown();
        sync.reset();
    }

    // Makes `dir` the open database folder (memory only: nothing is loaded).
    static void open_folder(const std::string& dir) {
        snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s/", dir.c_str());
    }

    // An item with some learning history, so that its fields travel too.
    static elem* add_elem(const char* q, const char* a, u16 tmtrpt, u32 id, u16 ctgr = 0) {
        elem* e = addTestItem(id, q, a, ctgr, tmtrpt, 3);
        e->rp = 2;
        e->gr = 4;
        return e;
    }

    // Appends one user case to those already there.
    static void add_user_case(float a, float b, float c, float d, float target) {
        int own = ucases ? ucases_count - builtin_ucases_count : 0;
        ucase** all = (ucase**)malloc(sizeof(ucase*) * (size_t)(own + 1));
        for (int i = 0; i < own; i++) {
            all[i] = (ucase*)malloc(sizeof(ucase));
            *all[i] = *ucases[builtin_ucases_count + i];
        }
        all[own] = (ucase*)malloc(sizeof(ucase));
        *all[own] = ucase{{a, b, c, d, target}};
        replace_user_cases(all, own + 1);
    }

    // A small database of the client: two categories, items, queue, a case.
    void build_client_db(u32 first_id = 1000) {
        int sub = find_or_add_cat("Words", 0);
        categories[sub]->qbgclr = 0x112233;
        categories[sub]->qimg = xstrdup("imgs/cat.png");
        add_elem("house", "dom", 10, first_id, 0);
        add_elem("tree <img>imgs/tree.png</img>", "drzewo", 12, first_id + 1, (u16)sub);
        add_elem("cat", "kot <snd>snds/miau.wav</snd>", 11, first_id + 2, (u16)sub);
        new_elq("dog", "pies", sub);
        new_elq("bird", "ptak", 0);
        add_user_case(0.1f, 0.2f, 0.3f, 0.4f, 0.5f);
        ann_weights[0] = 0.25f;
        time_of_start = 1600000000;
        db_modified_time = 1700000000;
    }

    std::string client_file(const std::string& rel) { return client_dir + "/" + rel; }
};
