// Synchronisation of a 100,000-item collection without a network, the
// plain one and one shaped as users' folders are: the summary, an import
// that changes every item, and an export that sends every item, each over a
// local socket pair whose other end a thread plays. Each benchmark's
// argument is the shape.
#include "engine/items.h"
#include "netclient/channel.h"
#include "netclient/connection.h"
#include "netclient/sync_export.h"
#include "netclient/sync_import.h"
#include "netclient/sync_summary.h"
#include "support/collection.h"
#include "support/minimum.h"
#include <benchmark/benchmark.h>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

namespace {
const int ITEMS = 100000;

std::string le(u32 v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; i++) s.push_back((char)(v >> (8 * i)));
    return s;
}

// One channel stream: the whole zlib stream cut into 65535-byte chunks.
std::string channel(const std::string& content) {
    uLongf size = compressBound(content.size());
    std::string z(size, '\0');
    compress2((Bytef*)&z[0], &size, (const Bytef*)content.data(), content.size(), 1);
    z.resize(size);
    std::string out;
    for (size_t at = 0; at < z.size(); at += 65535) {
        size_t n = std::min<size_t>(65535, z.size() - at);
        out += le((u32)n, 2) + z.substr(at, n);
    }
    return out;
}

// The other end: writes `bytes`, and reads everything the client sends.
struct Peer {
    int fds[2];
    std::thread writer, reader;
    size_t read_total = 0;
    explicit Peer(const std::string& bytes) {
        socketpair(AF_UNIX, SOCK_STREAM, 0, fds);
        int client = fds[0];
        writer = std::thread([this, bytes] {
            size_t done = 0;
            while (done < bytes.size()) {
                ssize_t n = write(fds[1], bytes.data() + done, bytes.size() - done);
                if (n <= 0) break;
                done += (size_t)n;
            }
        });
        reader = std::thread([this] {
            char buf[65536];
            ssize_t n;
            while ((n = read(fds[1], buf, sizeof buf)) > 0) read_total += (size_t)n;
        });
        (void)client;
    }
    int client() const { return fds[0]; }
    ~Peer() {
        shutdown(fds[0], SHUT_RDWR);
        writer.join();
        reader.join();
        close(fds[0]);
        close(fds[1]);
    }
};

void prepare(const benchmark::State& state) {
    signal(SIGPIPE, SIG_IGN);
    bench_make_shaped_collection((bench_shape)state.range(0), ITEMS, 50, 10000, 42);
}

// The summary builds the id index that an import or export works through.
void send_summary_to_nobody() {
    pending_build_id_index = 1;
    Peer sink("");
    ccs_stream s;
    ccs_init(&s, sink.client(), 2);
    netsync_sendSummary(&s, 0);
    ccs_finish(&s);
}

void BM_SyncSummary(benchmark::State& state) {
    prepare(state);
    for (auto _ : state) {
        Peer peer("");
        pending_build_id_index = 1;
        pending_crc_categories = 1;
        ccs_stream s;
        ccs_init(&s, peer.client(), 2);
        netsync_sendSummary(&s, 1);
        ccs_finish(&s);
        free_sync_state();
    }
}
BENCHMARK(BM_SyncSummary)->Apply(eachShape)->Unit(benchmark::kMillisecond)->Apply(medianWithMinimum);

// Every item comes back changed and due on another day; every queued item
// gets deleted: the apply pass must stay n log n.
void BM_SyncImportEverything(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        prepare(state);
        std::string commands;
        for (elem* e = elem_list; e; e = e->next) {
            std::string q = std::string(e->q) + " (changed)";
            commands += "\x01" + le((u32)q.size(), 2) + q + le((u32)strlen(e->a), 2) + e->a + le(e->id, 4);
            commands += le((u16)(e->tmtrpt ^ 0x55), 2) + std::string(14, '\0') + le(0, 4) + le(0, 4);
        }
        for (elem_queue* q = queue_list; q; q = q->next)
            commands += "\x04" + le(q->ctgr, 2) + le(crc_text(q->q), 4) + le(crc_text(q->a), 4);
        commands += "\x06";
        Peer peer(channel(commands) + std::string(640, '\0') + le(0, 4));
        send_summary_to_nobody();
        state.ResumeTiming();
        netsync_import(peer.client(), 1600000000, 1700000000);
        free_sync_state();
    }
}
BENCHMARK(BM_SyncImportEverything)
    ->Apply(eachShape)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Apply(medianWithMinimum<3>);

// The server asks for every item whole and for every queued item.
void BM_SyncExportEverything(benchmark::State& state) {
    prepare(state);
    for (auto _ : state) {
        state.PauseTiming();
        std::string requests;
        for (elem* e = elem_list; e; e = e->next) requests += "\x01" + le(e->id, 4) + "\x07";
        for (elem_queue* q = queue_list; q; q = q->next)
            requests += "\x02" + le(q->ctgr, 2) + le(crc_text(q->q), 4) + le(crc_text(q->a), 4);
        requests += "\x05\x06";
        send_summary_to_nobody();
        Peer peer(channel(requests));
        state.ResumeTiming();
        netsync_export(peer.client(), 1);
        free_sync_state();
    }
}
BENCHMARK(BM_SyncExportEverything)
    ->Apply(eachShape)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Apply(medianWithMinimum<3>);

}  // namespace
