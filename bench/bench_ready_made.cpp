// Ready-made databases at 100,000 items, of the plain collection and of one
// shaped as users' folders are: the list that counts a database's items
// already held locally, and the download of a database of that size into
// the queue (append, command removal). The server's bytes come from a
// thread over a socket pair. Each benchmark's argument is the shape.
#include "engine/items.h"
#include "engine/paths.h"
#include "netclient/connection.h"
#include "netclient/ready_made.h"
#include "netclient/sync_summary.h"
#include "support/collection.h"
#include "support/minimum.h"
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

const int kItems = 100000;

std::string le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; i++) s[(size_t)i] = (char)(v >> (8 * i));
    return s;
}

std::string le16_text(const std::string& t) { return std::string{(char)(t.size() & 0xFF), (char)(t.size() >> 8)} + t; }

// The content deflated and cut into u16-length chunks.
std::string channel_stream(const std::string& content) {
    uLongf size = compressBound(content.size());
    std::string z(size, '\0');
    compress2((Bytef*)&z[0], &size, (const Bytef*)content.data(), content.size(), 6);
    z.resize(size);
    std::string out;
    for (size_t at = 0; at < z.size(); at += 65535) {
        std::string chunk = z.substr(at, 65535);
        out += std::string{(char)(chunk.size() & 0xFF), (char)(chunk.size() >> 8)} + chunk;
    }
    return out;
}

// Runs `request` with the server's side sending `reply` after the challenge.
template <class Request>
void with_server_bytes(const std::string& reply, Request request) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) abort();
    std::string all = std::string("\x01\x02\x03\x04", 4) + reply;
    std::thread writer([&] {
        for (size_t done = 0; done < all.size();) {
            ssize_t n = send(fds[1], all.data() + done, all.size() - done, MSG_NOSIGNAL);
            if (n <= 0) break;
            done += (size_t)n;
        }
        shutdown(fds[1], SHUT_WR);
    });
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    server_socket = fds[0];
    request();
    writer.join();
    close_server_connection();
    close(fds[1]);
}

void BM_ListCountsItemsHeld(benchmark::State& state) {
    bench_make_shaped_collection((bench_shape)state.range(0), kItems, 60, 10000, 11);
    set_net_credentials("", "");
    set_net_time_limits(5, 200, 1000);
    // One database as large as the collection: every other pair is held locally.
    std::string record = std::string(1, (char)5) + "Large";
    for (const char* t : {"description", "info", "author", "licence"}) record += le16_text(t);
    record += le32(kItems);
    int n = 0;
    for (elem* e = elem_list; e && n < kItems; e = e->next, n++)
        record += n % 2 ? le32(crc_text(e->q)) + le32(crc_text(e->a)) : le32((uint32_t)n) + le32(7);
    for (; n < kItems; n++) record += le32((uint32_t)n) + le32(7);
    record += le32(1000) + le32(10) + le16_text("http://example.org/large.zip") + std::string(1, '\1');
    std::string reply = channel_stream(record + std::string(1, '\0'));
    for (auto _ : state) {
        with_server_bytes(reply, [] {
            ready_made_db* list = nullptr;
            int count = 0;
            if (vd_net_list_databases(&list, 1, &count) != 0 || count != 1 || list[0].itemsPresent < kItems / 2)
                abort();
            free_ready_made_dbs(list, count);
        });
    }
    state.SetItemsProcessed(state.iterations() * (kItems + get_total_count()));
}
BENCHMARK(BM_ListCountsItemsHeld)->Apply(eachShape)->Unit(benchmark::kMillisecond)->Apply(medianWithMinimum);

// The database downloaded holds numbered items (every tenth with a command
// to remove), or texts of the users' shape.
void BM_DownloadIntoTheQueue(benchmark::State& state) {
    const bench_shape shape = (bench_shape)state.range(0);
    std::vector<bench_pair> texts;
    if (shape == bench_shape::users) texts = bench_users_texts(kItems, 13);
    bench_make_shaped_collection(shape, kItems, 60, 0, 12);
    set_net_credentials("", "");
    set_net_time_limits(5, 200, 1000);
    char tmpl[] = "/tmp/bench_ready_made_XXXXXX";
    std::string folder = std::string(mkdtemp(tmpl)) + "/";
    snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s", folder.c_str());
    std::string items = "<category name=\"Downloaded\">\n";
    for (int i = 0; i < kItems; i++)
        items += texts.empty() ? "<q>question " + std::to_string(i) + (i % 10 ? "" : "<exec>true</exec>") +
                                     "</q>\n<a>answer " + std::to_string(i) + "</a>\n\n"
                               : "<q>" + texts[i].q + "</q>\n<a>" + texts[i].a + "</a>\n\n";
    items += "</category>\n";
    std::string name = READY_MADE_STAGING_FILE;
    std::string reply = le32((uint32_t)name.size()) + name + le32((uint32_t)items.size()) + items + le32(0xFFFFFFFFu);
    for (auto _ : state) {
        state.PauseTiming();
        free_queue();
        state.ResumeTiming();
        with_server_bytes(reply, [] {
            if (vd_net_get_database("Large") != 0 || get_elq_count() != kItems) abort();
        });
    }
    if (system(("rm -rf '" + folder + "'").c_str()) != 0) fprintf(stderr, "cannot remove %s\n", folder.c_str());
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_DownloadIntoTheQueue)->Apply(eachShape)->Unit(benchmark::kMillisecond)->Apply(medianWithMinimum);

}  // namespace
