// Feeds arbitrary bytes to the client as a server reply: the list replies, a
// single answer, and the compressed channel, over a socket pair whose far end
// closes after the bytes. The first byte chooses the reader.
#include "netclient/channel.h"
#include "netclient/connection.h"
#include "netclient/list_reply.h"
#include "netclient/online.h"
#include "fuzz/fuzz_peer.h"
#include "fuzz/fuzz_silence.h"
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1 << 20)) return 0;
    int client = fuzz_peer_socket(data + 1, size - 1);
    if (client < 0) return 0;
    set_net_time_limits(0, 0, 0);
    int mode = data[0] % 5;
    fuzz_quietly([&] {
        if (mode < 3) {
            void** list = nullptr;
            read_list_reply(client, (net_list_kind)mode, &list, 0);
            free_net_list(list);
        } else if (mode == 3) {
            char* answer = nullptr;
            read_answer_reply(client, &answer);
            free(answer);
        } else {
            ccr_stream r;
            ccr_init(&r, client);
            try {
                char buf[300];
                for (int i = 0; i < 64; i++) ccr_get(&r, buf, 1 + (i * 37) % 300);
                ccr_deinit(&r);
            } catch (const net_exception&) {
            }
        }
    });
    close(client);
    return 0;
}
