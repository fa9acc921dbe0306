// Two database folders on two "computers" kept alike through one server:
// automatic synchronisation with media, first one way, then back, each
// folder opened, synchronised and closed as the program does.
#include "engine/dbfolder.h"
#include "sync_fixture.h"

namespace {

class RoundTripTest : public SyncTest {
protected:
    TempDir other_folder;
    std::string other_dir = other_folder.path();

    void SetUp() override {
        SyncTest::SetUp();
        ASSERT_FALSE(other_dir.empty());
    }

    void TearDown() override {
        if (database_open) vd_deinit(0);
        SyncTest::TearDown();
    }

    static void open_db(const std::string& dir) {
        ASSERT_EQ(vd_init(dir.c_str()) & (VD_NOT_ACCESSIBLE | VD_LOCKED), 0);
        vd_nn_init();
    }

    static int sync_with_media() {
        int received = 0, sent = 0, too_big = 0, media_result = 0;
        int r = netsync(SYNC_AUTO, 1, &received, &sent, &too_big, 1024, 0, &media_result);
        EXPECT_EQ(media_result, 1);
        return r;
    }

    // The folder's content as the program reads it when it opens the folder.
    static DbSnapshot stored(const std::string& dir) {
        open_db(dir);
        DbSnapshot s = DbSnapshot::take();
        EXPECT_EQ(vd_deinit(0), 0);
        return s;
    }

    static std::map<std::string, std::string> media_of(const std::string& dir) {
        std::map<std::string, std::string> files;
        for (const auto& kv : folder_files(dir))
            if (kv.first.back() != '/' && (kv.first.rfind("imgs/", 0) == 0 || kv.first.rfind("snds/", 0) == 0))
                files.insert(kv);
        return files;
    }
};

TEST_F(RoundTripTest, TwoFoldersEndAlike) {
    // The clock runs ahead of the files' real modification times, which
    // opening a folder reads.
    const time_t t0 = time(nullptr) + 100000;
    // Computer A: a database with media, exported by the server's choice.
    vd_set_now(t0);
    open_db(client_dir);
    build_client_db();
    mkdir(client_file("imgs").c_str(), 0777);
    mkdir(client_file("snds").c_str(), 0777);
    write_file(client_file("imgs/tree.png"), "tree");
    write_file(client_file("imgs/cat.png"), std::string(3000, 'c'));
    write_file(client_file("snds/miau.wav"), "miau");
    ASSERT_EQ(sync_with_media(), NET_EXPORTED);
    ASSERT_TRUE(sync->wait_completed(1, patienceMs));
    ASSERT_EQ(vd_deinit(0), 0);

    // Computer B: a new database in another folder takes the server's copy.
    vd_set_now(t0 + 10000);
    open_db(other_dir);
    ASSERT_EQ(sync_with_media(), NET_IMPORTED);
    // B changes an item, queues another and exports them.
    vd_set_now(t0 + 20000);
    elem* tree = find_elem_by_id(1001);
    ASSERT_NE(tree, nullptr);
    tree->gr = 2;
    tree->ivl = 9;
    free(tree->a);
    tree->a = xstrdup("drzewo (d\xc4\x85\x62)");
    new_elq("fish", "ryba", 1);
    add_user_case(0.3f, 0.3f, 0.3f, 0.3f, 0.3f);
    mark_db_modified();
    ASSERT_EQ(sync_with_media(), NET_EXPORTED);
    ASSERT_TRUE(sync->wait_completed(3, patienceMs));
    ASSERT_EQ(vd_deinit(0), 0);

    // Back on A: the server's database is newer, so A imports it.
    vd_set_now(t0 + 30000);
    open_db(client_dir);
    ASSERT_EQ(sync_with_media(), NET_IMPORTED);
    // Once more on the connection kept open: nothing left to do.
    EXPECT_GT(server_socket, 0);
    ASSERT_EQ(sync_with_media(), NET_ALREADY_SYNCED);
    ASSERT_EQ(vd_deinit(0), 0);

    DbSnapshot a = stored(client_dir), b = stored(other_dir);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.items.size(), 3u);
    EXPECT_EQ(std::get<1>(a.items.at(1001)), "drzewo (d\xc4\x85\x62)");
    EXPECT_EQ(a.queue.size(), 3u);
    EXPECT_EQ(a.cases.size(), 2u);
    EXPECT_EQ(a.cats.size(), 2u);
    EXPECT_EQ(media_of(client_dir), media_of(other_dir));
    EXPECT_EQ(media_of(other_dir).size(), 3u);
}

TEST_F(RoundTripTest, ServerRecordsSurviveARestart) {
    build_client_db();
    ASSERT_EQ(netsync_without_media(SYNC_EXPORT, 1), NET_OK);
    ASSERT_TRUE(sync->wait_completed(1, patienceMs));
    std::string first = other_dir + "/first.bin", second = other_dir + "/second.bin";
    ASSERT_TRUE(sync->save(first));
    SyncServer restarted(server_media);
    ASSERT_TRUE(restarted.load(first));
    ASSERT_TRUE(restarted.save(second));
    EXPECT_EQ(read_file(second), read_file(first));
    EXPECT_EQ(restarted.db().items.size(), 3u);
    EXPECT_EQ(restarted.db().categories.size(), 2u);
    EXPECT_EQ(restarted.db().cases.size(), 20u);
}

}  // namespace
