// Two database folders on two "computers" kept alike through one server:
// automatic synchronisation with media, first one way, then back.
#include "sync_fixture.h"

namespace {

struct Machine {
    std::string dir;
    DbSnapshot db;
};

class RoundTripTest : public SyncTest {
protected:
    // Leaves the open database as another computer would: the connection
    // closed and the engine's memory stored away.
    Machine put_aside(const std::string& dir) {
        Machine m{dir, DbSnapshot::take()};
        close_server_connection();
        return m;
    }

    int sync_with_media() {
        int received = 0, sent = 0, too_big = 0, media_result = 0;
        int r = netsync(SYNC_AUTO, 1, &received, &sent, &too_big, 1024, 0, &media_result);
        EXPECT_EQ(media_result, 1);
        return r;
    }
};

TEST_F(RoundTripTest, TwoFoldersEndAlike) {
    // Computer A: a database with media, exported by the server's choice.
    build_client_db();
    mkdir(client_file("imgs").c_str(), 0777);
    mkdir(client_file("snds").c_str(), 0777);
    write_bytes(client_file("imgs/tree.png"), "tree");
    write_bytes(client_file("imgs/cat.png"), std::string(3000, 'c'));
    write_bytes(client_file("snds/miau.wav"), "miau");
    ASSERT_EQ(sync_with_media(), NET_EXPORTED);
    ASSERT_TRUE(sync->wait_completed(1, 3000));
    Machine a = put_aside(client_dir);
    time_t a_modified = db_modified_time;

    // Computer B: a new, empty database in another folder.
    engine_reset();
    std::string b_dir = make_temp_dir();
    open_folder(b_dir);
    time_of_start = 1650000000;
    vd_set_now(1710000000);
    ASSERT_EQ(sync_with_media(), NET_IMPORTED);
    EXPECT_TRUE(DbSnapshot::take() == a.db);
    EXPECT_EQ(folder_files(b_dir), folder_files(a.dir));

    // B changes an item, queues another and exports them.
    vd_set_now(1720000000);
    elem* tree = find_elem_by_id(1001);
    ASSERT_NE(tree, nullptr);
    tree->gr = 2;
    tree->ivl = 9;
    free(tree->a);
    tree->a = xstrdup("drzewo (d\xc4\x85\x62)");
    new_elq("fish", "ryba", 1);
    mark_db_modified();
    ASSERT_EQ(sync_with_media(), NET_EXPORTED);
    ASSERT_TRUE(sync->wait_completed(3, 3000));
    Machine b = put_aside(b_dir);

    // Back on A: the server's database is newer, so A imports it.
    engine_reset();
    open_folder(a.dir);
    vd_set_now(1730000000);
    {
        std::lock_guard<std::mutex> l(sync->lock());
        EXPECT_EQ(sync->db().modified, 1720000000u);
    }
    a.db.restore(a_modified);
    ASSERT_EQ(sync_with_media(), NET_IMPORTED);
    EXPECT_TRUE(DbSnapshot::take() == b.db);
    EXPECT_EQ(folder_files(a.dir), folder_files(b.dir));
    remove_tree(b_dir);
}

}  // namespace
