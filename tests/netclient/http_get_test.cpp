// HTTP downloads against the loopback HTTP peer: refused addresses, body
// lengths, redirects and their limit, statuses that are not a success, and
// header lines longer than the reader keeps.
#include "killed_writes.h"
#include "patience.h"
#include "engine/engine.h"
#include "netclient/connection.h"
#include "netclient/http_get.h"
#include "server/http_server.h"
#include "temp_dir.h"
#include <gtest/gtest.h>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Runs http_get_file against an HttpServer on the loopback interface and checks its result code,
// the file it leaves and the requests the server saw. A test gives the server a whole reply for a
// path with route, downloads to target inside the temporary folder, then compares what saved reads
// back. The addresses carry no port, so SetUp points the downloader at the server's port, and
// TearDown sets it to 0 again. The server keeps its requests for the length of a test, so counts
// add up over several downloads.
class HttpGetTest : public ::testing::Test {
protected:
    std::unique_ptr<HttpServer> server;
    TempDir folder;
    // Members are initialised in the order of declaration, and both strings are built from folder,
    // so it must stay declared above them.
    std::string dir = folder.path(), target = folder.file("image.png");

    void SetUp() override {
        engine_reset();
        netclient_reset();
        server.reset(new HttpServer());
        ASSERT_NE(server->port(), 0);
        set_http_port(server->port());
        // A loopback peer meets these however busy the machine; a test of a
        // time-out sets the limits it needs.
        set_net_time_limits(patienceMs / 1000, 200, patienceMs);
        ASSERT_FALSE(dir.empty());
    }

    void TearDown() override {
        set_http_port(0);
        server.reset();
        netclient_reset();
        engine_reset();
    }

    static std::string url(const std::string& path) { return "http://127.0.0.1" + path; }

    bool saved(std::string* content) const {
        std::ifstream f(target, std::ios::binary);
        // A file that cannot be opened gives false and leaves content alone, which tells a missing
        // file from an empty one.
        if (!f) return false;
        content->assign((std::istreambuf_iterator<char>(f)), {});
        return true;
    }

    // The path each connection asked for, in order.
    std::vector<std::string> requested_paths() {
        std::vector<std::string> paths;
        // The path starts after the four characters of GET and its space and runs to the next
        // space: in GET /r0 HTTP/1.0 that space is at index 7, so three characters are taken.
        for (const std::string& r : server->requests()) paths.push_back(r.substr(4, r.find(' ', 4) - 4));
        return paths;
    }
};

// Bytes that are not all alike, so a shifted or cut body shows.
std::string body_of(size_t n) {
    std::string s;
    // i * 7 alone would repeat every 256 bytes; adding i / 251 breaks that up, so byte 0 is 0
    // while byte 256 is 1 (1792 + 1, modulo 256).
    for (size_t i = 0; i < n; i++) s.push_back((char)(i * 7 + i / 251));
    return s;
}

TEST_F(HttpGetTest, AddressesOutsidePlainHttpAreRefusedWithoutConnecting) {
    struct Case {
        const char* url;
        int code;
    } cases[] = {
        {"https://127.0.0.1/a.png", HTTP_NOT_HTTP},
        {"HTTP://127.0.0.1/a.png", HTTP_NOT_HTTP},
        {"ftp://127.0.0.1/a.png", HTTP_NOT_HTTP},
        {" http://127.0.0.1/a.png", HTTP_NOT_HTTP},
        {"http://127.0.0.1", HTTP_NO_PATH},
        {"http://no-such-host.invalid/a.png", HTTP_NO_HOST},
    };
    // The scheme is matched exactly, so capitals or a leading blank are refused, and a host
    // without a path gets its own code. Names under .invalid are reserved never to resolve.
    for (const Case& c : cases) {
        EXPECT_EQ(http_get_file(c.url, target.c_str()), c.code) << c.url;
        EXPECT_NE(access(target.c_str(), F_OK), 0) << c.url;
    }
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(HttpGetTest, RequestIsTheMinimalGetAndTheBodyIsSaved) {
    std::string body = body_of(1300);
    server->route("/img/Cat%20one.png?size=2", HttpServer::reply("200 OK", "Content-Type: image/png\r\n", body));
    ASSERT_EQ(http_get_file(url("/img/Cat%20one.png?size=2").c_str(), target.c_str()), HTTP_SAVED);
    std::string content;
    ASSERT_TRUE(saved(&content));
    EXPECT_EQ(content, body);
    ASSERT_EQ(server->requests().size(), 1u);
    EXPECT_EQ(server->requests()[0],
              "GET /img/Cat%20one.png?size=2 HTTP/1.0\r\nHost:127.0.0.1\r\nConnection:close\r\n\r\n");
}

// One reply each: what is saved, or that nothing is. A header line keeps its
// first 508 characters and its line feed; the rest of it is read and
// dropped.
TEST_F(HttpGetTest, BodyLengthAndStatusDecideWhatIsSaved) {
    std::string body = body_of(1234);
    auto longLine = [](size_t before) {
        // Up to and including the digit the line has 8 + before + 18 characters. With 482 that is
        // 508, the last one kept, so the length is 2 and ab is saved. With 483 the digit is the
        // 509th and is dropped, leaving a field without digits. With 520 the field itself begins
        // past the cut.
        return "X-Long: " + std::string(before, 'a') + " Content-Length: 2" + std::string(300, 'b') + "\r\n";
    };
    struct Case {
        const char* what;
        std::string reply;
        int code;
        // Kept apart from content because a saved file may be empty: a length of 0 gives true with
        // an empty string, a failure gives false.
        bool file;
        std::string content;
    } cases[] = {
        {"length in any case, blanks before the digits, extra bytes after the body",
         HttpServer::reply("200 OK", "X-Note: before\r\nCoNtEnT-LeNgTh: \t 1234\r\nX-Note: after\r\n", body + "trailing"),
         HTTP_SAVED, true, body},
        {"no length: everything up to the close, final partial block included",
         HttpServer::reply("200 OK", "", body), HTTP_SAVED, true, body},
        {"a length of 0 saves an empty file", HttpServer::reply("200 OK", "Content-Length: 0\r\n", ""), HTTP_SAVED,
         true, ""},
        {"a length field without digits is ignored",
         HttpServer::reply("200 OK", "Content-Length: none\r\n", "abc"), HTTP_SAVED, true, "abc"},
        {"an empty location on a success: the body up to the close",
         HttpServer::reply("200 OK", "Location: \t\r\nContent-Length: 1\r\n", "xyz"), HTTP_SAVED, true, "xyz"},
        {"connection closed before the announced length",
         HttpServer::reply("200 OK", "Content-Length: 5000\r\n", body), HTTP_BODY_SHORT, false, ""},
        {"not found page", HttpServer::reply("404 Not Found", "Content-Length: 9\r\n", "<h1>no</h1>"),
         HTTP_BAD_STATUS, false, ""},
        {"server error", HttpServer::reply("500 Internal Server Error", "", "oops"), HTTP_BAD_STATUS, false, ""},
        {"redirect without a target", HttpServer::reply("302 Found", "Location:\r\n", "moved"), HTTP_BAD_STATUS,
         false, ""},
        {"no status line at all", "\r\nbody", HTTP_BAD_STATUS, false, ""},
        {"headers cut off", "HTTP/1.0 200 OK\r\nContent-Type: image/png", HTTP_HEADER_BROKEN, false, ""},
        {"headers cut off after the length", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\nX-A: b", HTTP_HEADER_SKIP_BROKEN,
         false, ""},
        {"a length whose digit is a long line's 508th character", HttpServer::reply("200 OK", longLine(482), "abcd"),
         HTTP_SAVED, true, "ab"},
        {"its digit one character later, lost", HttpServer::reply("200 OK", longLine(483), "abcd"), HTTP_SAVED, true,
         "abcd"},
        {"the rest of a long line, never taken for a line of its own",
         HttpServer::reply("200 OK", longLine(520), "abcd"), HTTP_SAVED, true, "abcd"},
    };
    for (const Case& c : cases) {
        server->route("/f", c.reply);
        EXPECT_EQ(http_get_file(url("/f").c_str(), target.c_str()), c.code) << c.what;
        std::string content;
        EXPECT_EQ(saved(&content), c.file) << c.what;
        if (c.file) {
            EXPECT_EQ(content, c.content) << c.what;
        }
        // A file left by one case would make saved succeed in a later one that expects none; the
        // short body, for one, comes after five cases that save.
        unlink(target.c_str());
    }
}

TEST_F(HttpGetTest, TwoRedirectsAreFollowedKeepingThePathsCase) {
    server->route("/start", HttpServer::reply("302 Found", "Location: http://127.0.0.1/Img/One.PNG\r\n", "moved"));
    // Field names match in any case and a tab may precede the address, but the path must keep its
    // capitals to reach the next route.
    server->route("/Img/One.PNG", HttpServer::reply("301 Moved", "LOCATION:\thttp://127.0.0.1/Final.png\r\n", ""));
    server->route("/Final.png", HttpServer::reply("200 OK", "Content-Length: 4\r\n", "done"));
    ASSERT_EQ(http_get_file(url("/start").c_str(), target.c_str()), HTTP_SAVED);
    std::string content;
    ASSERT_TRUE(saved(&content));
    EXPECT_EQ(content, "done");
    EXPECT_EQ(requested_paths(), (std::vector<std::string>{"/start", "/Img/One.PNG", "/Final.png"}));
}

// A third redirect is not followed: its reply is a redirect, not the image,
// so nothing is saved. A loop ends the same way.
TEST_F(HttpGetTest, RedirectsAreLimitedToTwo) {
    server->route("/r0", HttpServer::reply("302 Found", "Location: http://127.0.0.1/r1\r\n", ""));
    server->route("/r1", HttpServer::reply("302 Found", "Location: http://127.0.0.1/r2\r\n", ""));
    server->route("/r2", HttpServer::reply("302 Found", "Location: http://127.0.0.1/r3\r\n", "third"));
    server->route("/r3", HttpServer::reply("200 OK", "", "never"));
    EXPECT_EQ(http_get_file(url("/r0").c_str(), target.c_str()), HTTP_BAD_STATUS);
    EXPECT_NE(access(target.c_str(), F_OK), 0);
    // /r2 is still requested, as the second redirect's target; only its own Location is left
    // alone, so /r3 never appears.
    EXPECT_EQ(requested_paths(), (std::vector<std::string>{"/r0", "/r1", "/r2"}));

    server->route("/loop", HttpServer::reply("302 Found", "Location: http://127.0.0.1/loop\r\n", ""));
    EXPECT_EQ(http_get_file(url("/loop").c_str(), target.c_str()), HTTP_BAD_STATUS);
    // Three requests come from the first chain and three from the loop: the first address and two
    // redirects.
    EXPECT_EQ(requested_paths().size(), 6u);
}

TEST_F(HttpGetTest, RedirectToAnotherSchemeIsRefused) {
    server->route("/s", HttpServer::reply("301 Moved", "Location: https://127.0.0.1/s\r\n", ""));
    EXPECT_EQ(http_get_file(url("/s").c_str(), target.c_str()), HTTP_NOT_HTTP);
    // The scheme check applies to redirect targets as well; the single request is the one for /s.
    EXPECT_EQ(requested_paths().size(), 1u);
}

// A download killed part way, or cut short by a full disk, leaves nothing
// under the file's name; a killed one leaves one temporary beside it, which
// the next download of the file takes over (and drops, should it fail).
TEST_F(HttpGetTest, ADownloadKilledPartWayLeavesNothingUnderTheName) {
    // 5,000 bytes make nine full blocks and one of 392, so a limit of 1,024 stops the write after
    // two blocks, well before the end.
    const std::string body = body_of(5000);
    server->route("/big.png", HttpServer::reply("200 OK", "Content-Length: 5000\r\n", body));
    // The body is written in blocks of 512 bytes: the kill comes with the third.
    for (int kills = 0; kills < 3; kills++)
        ASSERT_TRUE(killedWhileWriting(1024, [&] { http_get_file(url("/big.png").c_str(), target.c_str()); },
                                       &server->serving()));
    const std::set<std::string> left = names_in(dir);
    EXPECT_EQ(left.count("image.png"), 0u);
    EXPECT_EQ(left.size(), 1u) << "one temporary, whatever the kills";
    {
        // The limit lasts for this block only. A write that fails gives the same code as a file
        // that cannot be created.
        fileSizeLimit full(1024);
        EXPECT_EQ(http_get_file(url("/big.png").c_str(), target.c_str()), HTTP_CANNOT_CREATE);
    }
    // The failed download took over the temporary left by the kills and removed it, so not even
    // that remains.
    EXPECT_TRUE(names_in(dir).empty());

    // These kills leave a temporary again, so that the successful download below has one to take
    // over.
    for (int kills = 0; kills < 2; kills++)
        ASSERT_TRUE(killedWhileWriting(1024, [&] { http_get_file(url("/big.png").c_str(), target.c_str()); },
                                       &server->serving()));
    ASSERT_EQ(http_get_file(url("/big.png").c_str(), target.c_str()), HTTP_SAVED);
    EXPECT_EQ(names_in(dir), std::set<std::string>{"image.png"});
    std::string content;
    ASSERT_TRUE(saved(&content));
    EXPECT_TRUE(content == body);
}

TEST_F(HttpGetTest, FileThatCannotBeCreated) {
    server->route("/f", HttpServer::reply("200 OK", "", "abc"));
    // Two folder levels are absent and the download does not make them, so it has nowhere to write
    // although the server's reply is a good one.
    std::string inside_missing = dir + "/missing/folder/x.png";
    EXPECT_EQ(http_get_file(url("/f").c_str(), inside_missing.c_str()), HTTP_CANNOT_CREATE);
}

}  // namespace
