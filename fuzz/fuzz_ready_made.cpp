// Feeds arbitrary bytes to the replies that bring files and lists into the
// database folder: by the first byte (modulo 3) the ready-made list (0) or
// download (1) as the server's side of an anonymous connection (challenge
// first), or the downloads of the media phase (2), into a scratch database
// folder. The reply bounds are lowered so that an input can pass them.
#include "engine/engine.h"
#include "engine/paths.h"
#include "netclient/connection.h"
#include "netclient/media_sync.h"
#include "netclient/ready_made.h"
#include "netclient/reply_limits.h"
#include "fuzz/fuzz_peer.h"
#include "fuzz/fuzz_silence.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

static int remove_entry(const char* path, const struct stat*, int, FTW*) { return remove(path); }

// The scratch folder of this process, removed when the process ends.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        char tmpl[] = "/tmp/tv-fuzz-ready-XXXXXX";
        if (mkdtemp(tmpl)) path = tmpl;
    }
    ~ScratchFolder() {
        if (!path.empty()) nftw(path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScratchFolder scratch;
    const std::string& folder = scratch.path;
    if (folder.empty()) return 0;
    if (size < 6 || size > (1 << 20)) return 0;
    int far_end;
    int client = fuzz_peer_socket(data + 1, size - 1, true, &far_end);
    if (client < 0) return 0;

    engine_reset();
    netclient_reset();
    set_net_time_limits(0, 0, 0);
    set_net_reply_limits(64, 64 << 10);
    snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s/", folder.c_str());
    server_socket = client;
    fuzz_quietly([&] {
        if (data[0] % 3 == 0) {
            ready_made_db* list = nullptr;
            int count = 0;
            vd_net_list_databases(&list, 1, &count);
            free_ready_made_dbs(list, count);
        } else if (data[0] % 3 == 1) {
            vd_net_get_database("fuzz");
        } else {
            netsync_media(nullptr, nullptr, nullptr, 0);
        }
    });
    netclient_reset();
    engine_reset();
    close(far_end);
    nftw(folder.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    mkdir(folder.c_str(), 0700);
    return 0;
}
