// tessavoran-test-server: the loopback test server as a program, answering for
// one database folder so the client can be tried by hand against it.
#include "server/sync_server.h"
#include "server/test_server.h"
#include <csignal>
#include <random>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// The program turns its options into a running server: it starts listening, fills the store and
// script, loads the folder's records, attaches the synchronisation handlers and only then starts
// serving. It then sleeps in short steps until a signal sets this flag. After that it stops the
// server and saves the records for the next run.
static volatile sig_atomic_t stop_requested = 0;

// Only the flag is set here, since little else may be done in a signal handler; main does the
// closing work.
static void on_signal(int) { stop_requested = 1; }

static void usage() {
    fprintf(stderr,
            "usage: tessavoran-test-server --folder DIR [--port N] [--user NAME:PASSWORD] [--version TEXT]\n");
}

// The newest change of the folder's database, 0 when it holds none.
static uint32_t database_mtime(const std::string& folder) {
    // Either file may be missing; with both present the later time wins.
    uint32_t newest = 0;
    for (const char* name : {"elements.bin", "elements.xml"}) {
        struct stat st;
        if (stat((folder + "/" + name).c_str(), &st) == 0 && (uint32_t)st.st_mtime > newest)
            newest = (uint32_t)st.st_mtime;
    }
    return newest;
}

int main(int argc, char** argv) {
    std::string folder, user, version = "1.6.0";
    int port = 0;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        // Options come in pairs, so a last argument without a value ends the program with the
        // usage text.
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        std::string value = argv[++i];
        if (arg == "--folder")
            folder = value;
        else if (arg == "--port")
            port = atoi(value.c_str());
        else if (arg == "--user")
            user = value;
        else if (arg == "--version")
            version = value;
        else {
            usage();
            return 2;
        }
    }
    if (folder.empty()) {
        usage();
        return 2;
    }
    TestServer server(port);
    // Port 0 after construction means that listening failed.
    if (!server.port()) {
        fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    {
        std::lock_guard<std::mutex> lock(server.lock());
        OnlineStore& store = server.store();
        // The first colon divides name from password, so "ann:a:b" gives the password "a:b".
        // Without a colon no account is added.
        size_t colon = user.find(':');
        if (colon != std::string::npos) store.accounts[user.substr(0, colon)] = user.substr(colon + 1);
        store.latest_version = version;
        store.summary[1] = database_mtime(folder);
        store.categories.push_back({1, 0, "Shared"});
        server.script().read_timeout_ms = 60000;
        std::random_device random;
        std::string challenge;
        // Four fresh bytes for each run, the low 8 bits of each draw.
        for (int i = 0; i < 4; i++) challenge.push_back((char)(random() & 0xFF));
        server.script().challenge = challenge;
    }
    // The user's synchronised database: its records in one file, its media
    // files under media/, both kept in the folder between runs.
    std::string media = folder + "/media", records = folder + "/sync-database.bin";
    mkdir(media.c_str(), 0777);
    SyncServer sync(media);
    // On a first run there is no file yet, and the database stays empty.
    sync.load(records);
    sync.attach(server);
    signal(SIGINT, on_signal);
    signal(SIGTERM, on_signal);
    // Writing to a connection the client has closed then fails with an error instead of ending the
    // program.
    signal(SIGPIPE, SIG_IGN);
    server.start();
    printf("listening on 127.0.0.1:%d (TESSAVORAN_SERVER=127.0.0.1:%d)\n", server.port(), server.port());
    // Output to a pipe is buffered, so without this a waiting script would not see the port.
    fflush(stdout);
    while (!stop_requested) usleep(100000);
    // Stopping comes before saving, so that the file holds what the last exchanges left.
    server.stop();
    if (!sync.save(records)) fprintf(stderr, "cannot write %s\n", records.c_str());
    return 0;
}
