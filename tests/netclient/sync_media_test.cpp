// Media files: which files the scan lists, uploads and downloads through the
// server, names that would leave the database folder, and a download that
// breaks off.
#include "killed_writes.h"
#include "netclient/reply_limits.h"
#include "sync_fixture.h"
#include <fcntl.h>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>

namespace {

TEST_F(SyncTest, ScanListsReferencedMediaBelowTheLimit) {
    mkdir(client_file("imgs").c_str(), 0777);
    mkdir(client_file("snds").c_str(), 0777);
    write_file(client_file("imgs/a.JPG"), std::string(10, 'a'));          // upper-case extension
    write_file(client_file("imgs/b.png"), std::string(99, 'b'));          // one byte below the limit
    write_file(client_file("imgs/big.png"), std::string(100, 'c'));       // at the limit
    write_file(client_file("imgs/second.png"), "x");                      // only the first tag counts
    write_file(client_file("imgs/unused.png"), "x");                      // not referenced
    write_file(client_file("snds/t.wav"), "wav");
    add_elem("<img>imgs\\a.JPG</img>", "<img>imgs/b.png</img> <img>imgs/second.png</img>", 1, 1);
    add_elem("<img>imgs/big.png</img>", "", 2, 2);
    new_elq("<snd>snds/t.wav</snd>", "q", 0);
    collect_media_refs("<img>imgs/a.JPG</img>");  // the same file as imgs\\a.JPG, counted once
    media_size_limit = 100;
    EXPECT_EQ(scan_media_files(), 3);
    std::vector<std::string> names;
    for (const media_file& f : media_files) names.push_back(f.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"imgs/a.JPG", "imgs/b.png", "snds/t.wav"}));
    EXPECT_EQ(get_media_too_big_count(), 1);
    EXPECT_TRUE(is_media_referenced("imgs\\b.png"));
    EXPECT_FALSE(is_media_referenced("imgs/second.png"));
    free_media_scan();
    EXPECT_EQ(media_files.size(), 0u);
}

TEST_F(SyncTest, MediaTravelBothWaysAndStrayNamesStayOutside) {
    build_client_db();
    mkdir(client_file("imgs").c_str(), 0777);
    write_file(client_file("imgs/tree.png"), "tree bytes");
    write_file(client_file("imgs/cat.png"), "category image");
    mkdir((server_media + "/snds").c_str(), 0777);
    write_file(server_media + "/snds/miau.wav", std::string(5000, 'm'));
    TempDir outside_folder;
    std::string outside = outside_folder.path();
    std::string escape = "../" + outside.substr(outside.rfind('/') + 1) + "/escaped.png";
    {
        std::lock_guard<std::mutex> l(sync->lock());
        sync->db().start = 1600000000;
        sync->script().extra_downloads = {{"imgs/../../" + escape.substr(3), "no"},
                                          {"/tmp/absolute.png", "no"},
                                          {"imgs\\nested\\n.png", "nested"}};
    }
    int received = -1, sent = -1, too_big = -1, media_result = -1;
    testing::internal::CaptureStderr();
    int r = netsync(SYNC_EXPORT, 1, &received, &sent, &too_big, 1024, 300, &media_result);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, NET_OK);
    EXPECT_EQ(media_result, 1);
    EXPECT_EQ(sent, 2);
    EXPECT_EQ(received, 2);
    EXPECT_EQ(too_big, 0);
    ASSERT_TRUE(sync->wait_completed(1, patienceMs));
    EXPECT_EQ(read_file(server_media + "/imgs/tree.png"), "tree bytes");
    EXPECT_EQ(read_file(server_media + "/imgs/cat.png"), "category image");
    EXPECT_EQ(read_file(client_file("snds/miau.wav")), std::string(5000, 'm'));
    EXPECT_EQ(read_file(client_file("imgs/nested/n.png")), "nested");
    EXPECT_TRUE(folder_files(outside).empty());
    EXPECT_NE(log.find("Refused file name"), std::string::npos);
}

// The database's own files cannot be planted by a media download: the next
// start would read them as the database. The refusals make one log line.
TEST_F(SyncTest, MediaDownloadRefusesTheDatabasesOwnFileNames) {
    build_client_db();
    write_file(client_file("elements.bin"), "my items");
    write_file(client_file("queue.txt"), "my queue");
    {
        std::lock_guard<std::mutex> l(sync->lock());
        sync->db().start = 1600000000;
        for (const std::string& name : own_file_names_planted())
            sync->script().extra_downloads.push_back({name, "server bytes"});
        sync->script().extra_downloads.push_back({"imgs/ok.png", "picture"});
    }
    int received = -1, sent = -1, too_big = -1, media_result = -1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(netsync(SYNC_EXPORT, 1, &received, &sent, &too_big, 1024, 0, &media_result), NET_OK);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(media_result, 1);
    EXPECT_EQ(received, 1);
    EXPECT_EQ(folder_files(client_dir), (std::map<std::string, std::string>{{"elements.bin", "my items"},
                                                                            {"queue.txt", "my queue"},
                                                                            {"imgs/", ""},
                                                                            {"imgs/ok.png", "picture"}}));
    EXPECT_EQ(count_of(log, "Refused file name"), 1) << log;
    EXPECT_NE(log.find("in the media download: 14, the first \"elements.bin\""), std::string::npos) << log;
}

TEST_F(SyncTest, BrokenDownloadLeavesTheFolderAsItWas) {
    build_client_db();
    mkdir(client_file("snds").c_str(), 0777);
    write_file(client_file("snds/old.wav"), "kept");
    {
        std::lock_guard<std::mutex> l(sync->lock());
        sync->db().start = 1600000000;
        sync->script().extra_downloads = {{"snds/miau.wav", std::string(9000, 'n')}, {"snds/old.wav", "new"}};
        sync->script().break_at = SyncBreak::mid_download;
        sync->script().breaks = 1;
    }
    auto before = folder_files(client_dir);
    int received = -1, sent = -1, too_big = -1, media_result = -1;
    EXPECT_EQ(netsync(SYNC_FORCE_EXPORT, 1, &received, &sent, &too_big, 1024, 0, &media_result), NET_OK);
    EXPECT_EQ(media_result, 3);
    EXPECT_EQ(received, 0);
    EXPECT_EQ(server_socket, 0);
    EXPECT_EQ(folder_files(client_dir), before);
}

// A synchronisation killed while a media file comes down leaves no part of
// it under the file's name and one temporary beside it, whatever the kills;
// the next synchronisation takes that temporary over: the files arrive whole
// and nothing else stays.
TEST_F(SyncTest, ASynchronisationKilledWhileAFileComesDownLeavesNoPartOfIt) {
    build_client_db();
    mkdir(client_file("snds").c_str(), 0777);
    write_file(client_file("snds/old.wav"), "old");
    const std::string miau(20000, 'n'), old(20000, 'o');
    {
        std::lock_guard<std::mutex> l(sync->lock());
        sync->db().start = 1600000000;
        sync->script().extra_downloads = {{"snds/old.wav", old}, {"snds/miau.wav", miau}};
    }
    const auto before = folder_files(client_dir);
    for (int kills = 0; kills < 3; kills++)
        // Files come down in blocks of 4096 bytes: the kill comes with the second.
        ASSERT_TRUE(killedWhileWriting(4096, [] {
            int received, sent, too_big, media_result;
            netsync(SYNC_FORCE_EXPORT, 1, &received, &sent, &too_big, 1024, 0, &media_result);
        }, &server->serving()));
    auto after = folder_files(client_dir);
    for (const auto& file : before) {
        EXPECT_TRUE(after[file.first] == file.second) << file.first;
        after.erase(file.first);
    }
    EXPECT_EQ(after.size(), 1u) << "one temporary, whatever the kills";

    int received = -1, sent = -1, too_big = -1, media_result = -1;
    EXPECT_EQ(netsync(SYNC_FORCE_EXPORT, 1, &received, &sent, &too_big, 1024, 0, &media_result), NET_OK);
    EXPECT_EQ(media_result, 1);
    EXPECT_EQ(received, 2);
    const auto files = folder_files(client_dir, "snds");
    std::set<std::string> names;
    for (const auto& file : files) names.insert(file.first);
    EXPECT_EQ(names, (std::set<std::string>{"snds/old.wav", "snds/miau.wav"}));
    EXPECT_TRUE(read_file(client_file("snds/old.wav")) == old);
    EXPECT_TRUE(read_file(client_file("snds/miau.wav")) == miau);
}

// Media names near the bounds of one download: at the bound every file
// arrives; beyond it the phase fails before any file is written.
TEST_F(SyncTest, MediaDownloadBeyondTheBoundsIsRefused) {
    build_client_db();
    struct Case {
        const char* name;
        uint32_t records;
        size_t bytes;
        int files;
        size_t name_length;
        int result;
    } cases[] = {
        {"names at the bound", 40, 1 << 24, 40, 10, 1},
        {"one name beyond", 40, 1 << 24, 41, 10, 3},
        {"names within the memory bound", 100000, 10 << 10, 20, 200, 1},
        {"names beyond the memory bound", 100000, 10 << 10, 40, 200, 3},
    };
    for (const Case& c : cases) {
        remove_tree(client_file("m"));
        {
            std::lock_guard<std::mutex> l(sync->lock());
            sync->db().start = 1600000000;
            sync->script().extra_downloads.clear();
            for (int i = 0; i < c.files; i++) {
                std::string name = "m/" + std::to_string(i);
                name.resize(c.name_length - 4, '_');
                sync->script().extra_downloads.push_back({name + ".png", "png"});
            }
        }
        set_net_reply_limits(c.records, c.bytes);
        auto files = folder_files(client_dir);
        int received = -1, sent = -1, too_big = -1, media_result = -1;
        testing::internal::CaptureStderr();
        EXPECT_EQ(netsync(SYNC_FORCE_EXPORT, 1, &received, &sent, &too_big, 1024, 0, &media_result), NET_OK);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(media_result, c.result) << c.name;
        if (c.result == 1) {
            EXPECT_EQ(received, c.files) << c.name;
        } else {
            EXPECT_EQ(received, 0) << c.name;
            EXPECT_EQ(folder_files(client_dir), files) << c.name;
            EXPECT_NE(log.find("netsync_media: the server's reply holds more than a database can"), std::string::npos)
                << c.name << log;
        }
    }
}

TEST_F(SyncTest, AlreadyInSyncStillMovesMedia) {
    build_client_db();
    mkdir((server_media + "/imgs").c_str(), 0777);
    write_file(server_media + "/imgs/tree.png", "from the server");
    sync->script().decision = 102;
    int received = 0, sent = 0, too_big = 0, media_result = 0;
    EXPECT_EQ(netsync(SYNC_AUTO, 1, &received, &sent, &too_big, 1024, 0, &media_result), NET_ALREADY_SYNCED);
    EXPECT_EQ(media_result, 1);
    EXPECT_EQ(received, 1);
    EXPECT_EQ(read_file(client_file("imgs/tree.png")), "from the server");
}

// A file size that cannot be counted ends the phase as failed before any
// file is written; the bytes after it cannot be read in step.
TEST_F(SyncTest, ImpossibleDownloadSizeFailsThePhase) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    fcntl(pair[0], F_SETFL, fcntl(pair[0], F_GETFL) | O_NONBLOCK);
    server_socket = pair[0];
    std::atomic<bool> stop{false};
    std::string record;
    std::mutex record_lock;
    Peer peer(pair[1], &stop, &record, &record_lock);
    std::thread serverside([&] {
        std::string list;
        if (!read_channel_stream(peer, list, nullptr, 5000)) return;
        std::string entries = le16(5) + "a.png" + le32(0x80000000u) + le16(5) + "b.png" + le32(1) + le16(0);
        peer.write_all(le32(0xFFFFFFFFu) + frame_chunks(zlib_compress(entries), ChunkPlan()) + "x");
    });
    int received = -1, sent = -1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(netsync_media(&received, &sent, nullptr, 0), 3);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("impossible size 2147483648"), std::string::npos);
    serverside.join();
    EXPECT_EQ(received, 0);
    EXPECT_EQ(server_socket, 0);
    EXPECT_TRUE(folder_files(client_dir).empty());
}

// Each listed file goes up once: a server asking for it again could keep the
// phase, and a trickle within it, going for as long as it liked.
TEST_F(SyncTest, FileAskedForTwiceFailsThePhase) {
    build_client_db();
    mkdir(client_file("imgs").c_str(), 0777);
    write_file(client_file("imgs/tree.png"), "tree bytes");
    pending_scan_media = 1;
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    fcntl(pair[0], F_SETFL, fcntl(pair[0], F_GETFL) | O_NONBLOCK);
    server_socket = pair[0];
    std::atomic<bool> stop{false};
    std::string record, upload;
    std::mutex record_lock;
    Peer peer(pair[1], &stop, &record, &record_lock);
    std::thread serverside([&] {
        std::string list;
        if (!read_channel_stream(peer, list, nullptr, 5000)) return;
        peer.write_all(le32(0));
        if (!peer.read_exact(upload, 10, 5000)) return;
        peer.write_all(le32(0));
    });
    int received = -1, sent = -1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(netsync_media(&received, &sent, nullptr, 0), 3);
    std::string log = testing::internal::GetCapturedStderr();
    serverside.join();
    EXPECT_EQ(upload, "tree bytes");
    EXPECT_EQ(sent, 1);
    EXPECT_NE(log.find("the server asked for file 0 again"), std::string::npos) << log;
    EXPECT_EQ(server_socket, 0);
}

// Without overwrite an existing file stays; with it the file is replaced
// and keeps the permissions its owner gave it.
TEST_F(SyncTest, ReceiveFileKeepsAnExistingFileWithoutOverwrite) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    write_file(client_file("keep.png"), "old", 0600);
    ASSERT_EQ(write(pair[1], "newnew", 6), 6);
    std::string keep = client_file("keep.png");
    EXPECT_EQ(receiveFile(pair[0], keep.c_str(), 3, 0), 1);
    EXPECT_EQ(read_file(keep), "old");
    EXPECT_EQ(receiveFile(pair[0], keep.c_str(), 3, 1), 0);
    EXPECT_EQ(read_file(keep), "new");
    struct stat st;
    ASSERT_EQ(stat(keep.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    close(pair[1]);
    EXPECT_EQ(receiveFile(pair[0], client_file("deep/er/x.png").c_str(), 10, 1), 2);
    EXPECT_EQ(folder_files(client_dir), (std::map<std::string, std::string>{{"keep.png", "new"}}));
    close(pair[0]);
}

}  // namespace
