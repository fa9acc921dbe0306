// Each online request against the loopback server: the bytes the client sends,
// the reply it is given, and what it makes of a missing or broken reply.
#include "engine/schedule.h"
#include "netclient/login.h"
#include "netclient/online.h"
#include "net_fixture.h"
#include <cstdlib>
#include <ctime>
#include <zlib.h>
#include "process_state.h"

static std::string le32s(uint32_t v) { return le32(v); }

// Builds a text as the client sends it: the compressed length in four little-endian bytes, then
// the zlib data. The tests compare byte for byte, so the client must compress at the default level
// too.
static std::string compressed_text(const std::string& text) {
    return le32s((uint32_t)zlib_compress(text, Z_DEFAULT_COMPRESSION).size()) +
           zlib_compress(text, Z_DEFAULT_COMPRESSION);
}

TEST_F(NetTest, LatestVersionOnItsOwnConnectionAndOnAnOpenOne) {
    const char* v = vd_net_get_latest_version();
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v, "1.6.0");
    EXPECT_EQ(server_socket, 0) << "a connection opened for the version check is closed again";
    ASSERT_TRUE(server->wait_connections_closed(1, patienceMs));
    // One byte and nothing else: on its own connection the version request needs no login.
    EXPECT_EQ(server->received().at(0), bytes({2}));

    // On a logged-in connection the code goes out without a challenge read,
    // and the connection stays.
    server->store().latest_version = "";
    ASSERT_EQ(connect_to_server(), 0);
    ASSERT_EQ(ensure_server_login(), 0);
    v = vd_net_get_latest_version();
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v, "") << "\"400\" means the server knows no version";
    EXPECT_GT(server_socket, 0);
    // A further request on the same connection shows that the version reply was read to its end
    // and left nothing behind.
    EXPECT_EQ(vd_net_get_my_rating(1), 0);
    // The second connection carries code 2 for the version, then code 4 with item id 1 in four
    // little-endian bytes.
    EXPECT_EQ(after_login(1), bytes({2, 4, 1, 0, 0, 0}));
}

// A version reply that is not one is a failure, never "no newer version".
TEST_F(NetTest, LatestVersionReplyThatIsNoVersionFails) {
    // A version takes eight bytes, filled up with NULs. "1.10.123" uses all eight and has no NUL
    // to end it, so the client must not rely on finding one.
    struct {
        const char* what;
        std::string reply;
        const char* version;  // null: the request fails
    } cases[] = {
        {"eight characters", "1.10.123", "1.10.123"},
        {"empty", std::string(8, '\0'), nullptr},
        {"short", "1.6", nullptr},
        {"not text", std::string("1.6\x01\0\0\0\0", 8), nullptr},
        {"bytes after the text", std::string("1.6\0\0x\0\0", 8), nullptr},
    };
    for (auto& c : cases) {
        server->script().canned[2] = c.reply;
        const char* v = vd_net_get_latest_version();
        if (c.version) {
            ASSERT_NE(v, nullptr) << c.what;
            EXPECT_STREQ(v, c.version) << c.what;
        } else {
            EXPECT_EQ(v, nullptr) << c.what;
        }
        // Holds for good and bad replies alike, because the request opened the connection itself
        // and has to close it.
        EXPECT_EQ(server_socket, 0) << c.what;
    }

    // On a connection kept open after an anonymous request the reply is read
    // out of step: it begins with a challenge the client never read.
    server->script().canned.erase(2);
    ASSERT_EQ(connect_to_server(), 0);
    EXPECT_EQ(vd_net_get_latest_version(), nullptr);
    EXPECT_EQ(server_socket, 0) << "a connection out of step is dropped";
}

TEST_F(NetTest, RatingRequests) {
    server->store().items.push_back({77, 3, 0, 3.0f, "q", "a"});
    server->store().my_ratings[77] = 7;
    EXPECT_EQ(vd_net_get_my_rating(77), 7);
    EXPECT_FLOAT_EQ(vd_net_rate_item(77, 5), 4.0f);
    // Both requests stand back to back after one login: code 4 with the id, then code 5 with the
    // id and one byte of rating.
    EXPECT_EQ(after_login(), bytes({4, 77, 0, 0, 0, 5, 77, 0, 0, 0, 5}));
    EXPECT_EQ(server->connections(), 1) << "the shared connection is reused";

    // A connection that drops after the request gives the no-reply results.
    close_server_connection();
    server->script().close_after_code = 4;
    // 0 is also the result for an item without a stored rating, as with id 1 in the version test,
    // so a caller can't tell a lost reply from no rating.
    EXPECT_EQ(vd_net_get_my_rating(77), 0);
    server->script().close_after_code = 5;
    // Results of this request are floats, and its failures are negative whole numbers in the same
    // value.
    EXPECT_FLOAT_EQ(vd_net_rate_item(77, 1), -4.0f);
    EXPECT_EQ(server_socket, 0);
}

// The requests don't share one set of failure codes. A refused connection is -1 for both rating
// requests but -3 for the summary, where -1 stands for a name that does not resolve; a refused
// login is -3 for ratings and -10 for the summary.
TEST_F(NetTest, ConnectionAndLoginFailuresOfTheSharedRequests) {
    set_net_credentials("alice", "wrong");
    EXPECT_FLOAT_EQ(vd_net_rate_item(1, 1), -3.0f);
    net_db_summary s;
    EXPECT_EQ(vd_net_get_db_summary(&s), -10);
    set_net_credentials("alice", "secret");
    server->script().login_answer = "?? ???";
    EXPECT_EQ(vd_net_get_db_summary(&s), -11);

    use_refusing_port();
    EXPECT_EQ(vd_net_get_my_rating(1), -1);
    EXPECT_FLOAT_EQ(vd_net_rate_item(1, 1), -1.0f);
    EXPECT_EQ(vd_net_get_db_summary(&s), -3);
    // The .invalid domain is reserved, so the name can't resolve on whatever network the test
    // runs.
    set_server_address("name.that.does.not.resolve.invalid", 1);
    EXPECT_EQ(vd_net_get_db_summary(&s), -1);
    EXPECT_EQ(vd_net_get_latest_version(), nullptr);
}

TEST_F(NetTest, TopLevelCategoryListSendsNoQuestionsRequest) {
    server->store().categories = {{10, 0, "Top"}, {11, 0, "Zweite"}, {12, 10, "Child"}};
    void** list;
    // "Child" lies under category 10, so only the two categories with parent 0 are counted.
    ASSERT_EQ(vd_net_list_categories(&list, 0), 2);
    EXPECT_EQ(net_entry_u32(list[0], 0), 10u);
    EXPECT_STREQ((char*)list[0] + NET_CAT_ENTRY_TEXT, "Top");
    EXPECT_EQ(net_entry_u32(list[1], 0), 11u);
    EXPECT_STREQ((char*)list[1] + NET_CAT_ENTRY_TEXT, "Zweite");
    EXPECT_EQ(list[2], nullptr);
    free_net_list(list);
    // Code 7 with parent 0 is all that went out. A code 8 here would bring a second reply that
    // nobody reads.
    EXPECT_EQ(after_login(), bytes({7, 0, 0, 0, 0}));
}

TEST_F(NetTest, SubcategoryListAsksForItsQuestionsWhichFollow) {
    server->store().categories = {{10, 0, "Top"}, {12, 10, "Child"}};
    server->store().items = {{500, 10, 0, 2.5f, "What?", "That."}, {501, 10, 500, 0.0f, "What, better?", "This."}};
    void** cats;
    ASSERT_EQ(vd_net_list_categories(&cats, 10), 1);
    EXPECT_STREQ((char*)cats[0] + 4, "Child");
    free_net_list(cats);
    char** questions;
    // The call names no category, because the category list has already asked for the questions of
    // category 10. It must come before any other request on this connection, or that request would
    // read the questions as its own reply.
    ASSERT_EQ(vd_net_list_questions(&questions), 2);
    EXPECT_EQ(net_entry_u32(questions[0], 0), 500u);
    // A question entry begins with three four-byte fields, the id at 0, the parent item at 4 and
    // the rating at 8, and its text follows.
    EXPECT_EQ(net_entry_u32(questions[0], 4), 0u);
    EXPECT_FLOAT_EQ(net_entry_f32(questions[0], 8), 2.5f);
    EXPECT_STREQ(questions[0] + NET_QUESTION_ENTRY_TEXT, "What?");
    EXPECT_EQ(net_entry_u32(questions[1], 4), 500u) << "a proposal lies under the item it changes";
    EXPECT_STREQ(questions[1] + NET_QUESTION_ENTRY_TEXT, "What, better?");
    free_net_list((void**)questions);
    EXPECT_EQ(after_login(), bytes({7, 10, 0, 0, 0, 8, 10, 0, 0, 0}));
    EXPECT_EQ(server->connections(), 1);
}

TEST_F(NetTest, AnswersListAndSingleAnswer) {
    server->store().items = {{600, 20, 0, 0.0f, "Q1", "Answer one"}, {601, 20, 0, 0.0f, "Q2", ""}};
    char** answers;
    ASSERT_EQ(vd_net_list_answers(&answers, 20), 2);
    EXPECT_EQ(net_entry_u32(answers[0], 0), 600u);
    EXPECT_STREQ(answers[0] + NET_ANSWER_ENTRY_TEXT, "Answer one");
    EXPECT_STREQ(answers[1] + NET_ANSWER_ENTRY_TEXT, "") << "an empty answer is still an entry";
    free_net_list((void**)answers);

    char* answer = nullptr;
    EXPECT_EQ(vd_net_get_answer(&answer, 600), 0);
    ASSERT_NE(answer, nullptr);
    EXPECT_STREQ(answer, "Answer one");
    free(answer);
    // Code 9 with category 20, then code 10 with item 600, which is 2 * 256 + 88 and so goes out
    // as 88, 2, 0, 0.
    EXPECT_EQ(after_login(), bytes({9, 20, 0, 0, 0, 10, 88, 2, 0, 0}));
}

TEST_F(NetTest, ProposeChangeSendsHeadThenBothCompressedTexts) {
    server->store().items = {{700, 30, 0, 0.0f, "old q", "old a"}};
    server->store().next_id = 900;
    // The result is the id the server gave the new proposal, not the id of the item it changes.
    EXPECT_EQ(vd_net_propose_change("new question", "new answer", 700), 900);
    // Code 11 and item 700, which is 0x02BC and goes out low byte first, then the question and the
    // answer, each with its own length.
    EXPECT_EQ(after_login(), bytes({11, 0xBC, 2, 0, 0}) + compressed_text("new question") + compressed_text("new answer"));
    ASSERT_EQ(server->store().items.size(), 2u);
    // The proposal is stored as an item of its own that points to item 700; the old text stays as
    // it was.
    EXPECT_EQ(server->store().items[1].parent_item, 700u);
    EXPECT_EQ(server->store().items[1].question, "new question");

    server->script().canned[11] = "";   // the server never answers
    EXPECT_EQ(vd_net_propose_change("q", "a", 700), -100);
}

// Publishing has two halves: the first call returns 0 once the item is sent, and the id is fetched
// by a second call. In between one reply is due on the connection.
TEST_F(NetTest, PublishThenReadTheNewIdSeparately) {
    server->store().next_id = 4242;
    net_abort = 1;   // publishing starts afresh after an earlier Cancel
    EXPECT_EQ(vd_net_publish_item("Frage", "Antwort", 31), 0);
    EXPECT_EQ(vd_net_get_reply(), 4242);
    EXPECT_EQ(after_login(), bytes({12, 31, 0, 0, 0}) + compressed_text("Frage") + compressed_text("Antwort"));

    // Nothing to publish: nothing is sent, and the reply never comes.
    close_server_connection();
    // An empty answer also returns 0, so success of this call alone does not prove that anything
    // was sent.
    EXPECT_EQ(vd_net_publish_item("Frage", "", 31), 0);
    EXPECT_EQ(vd_net_get_reply(), -100);
    // The second connection exists and carries at most the login; not one byte of an item followed
    // it.
    EXPECT_EQ(after_login(1), "");
}

// The server closes a connection that lay idle: a new category or a
// publishing opens a new one instead of failing on it.
TEST_F(NetTest, ConnectionClosedWhileIdleIsReplacedForTheNextRequest) {
    server->store().next_id = 500;
    EXPECT_EQ(vd_net_create_category(0, "First"), 500);
    server->close_idle_connection();
    // Without this wait the next request could start before the close has happened, and the test
    // would not show what it is for.
    ASSERT_TRUE(server->wait_connections_closed(1, patienceMs));
    EXPECT_EQ(vd_net_create_category(0, "Second"), 501);
    server->close_idle_connection();
    ASSERT_TRUE(server->wait_connections_closed(2, patienceMs));
    EXPECT_EQ(vd_net_publish_item("Frage", "Antwort", 500), 0);
    // The ids run on over the three connections: 500 and 501 for the categories, 502 for the item.
    EXPECT_EQ(vd_net_get_reply(), 502);
    // Each of the two closes costs exactly one new connection; the publishing and its reply share
    // the third.
    EXPECT_EQ(server->connections(), 3);
    EXPECT_EQ(server->store().categories.size(), 2u);
}

// A connection closed while a publishing's reply is due is not replaced
// under that reply: the next item's reply would be taken for it.
TEST_F(NetTest, ConnectionClosedWithAReplyDueFailsInsteadOfReplacingIt) {
    server->store().next_id = 600;
    server->script().close_after_code = REQ_PUBLISH_ITEM;
    EXPECT_EQ(vd_net_publish_item("Eins", "one", 5), 0);
    // The first item's reply is still due when the close is complete, which is the state the
    // second publishing has to meet.
    ASSERT_TRUE(server->wait_connections_closed(1, patienceMs));
    // The script is set back so that the second item would go through if the client did open a new
    // connection; only then does the test tell the two behaviours apart.
    server->script().close_after_code = -1;
    // Still 0, although nothing can reach the server: the failure comes out only when the reply is
    // fetched.
    EXPECT_EQ(vd_net_publish_item("Zwei", "two", 5), 0);
    EXPECT_EQ(vd_net_get_reply(), -100) << "the first item's reply never came";
    EXPECT_EQ(server->store().items.size(), 0u) << "nothing stored under a reply taken for another item";
}

TEST_F(NetTest, TextsThatDoNotCompressIntoTheWorkAreaAreRefused) {
    std::string noise;
    srand(7);
    // The values run from 1 to 255, so no NUL ends the text early. Random bytes don't shrink under
    // zlib, and its own header and checksum make them longer.
    for (int i = 0; i < 8191; i++) noise.push_back((char)(rand() % 255 + 1));
    EXPECT_EQ(vd_net_publish_item(noise.c_str(), "a", 1), 1);
    // Here the first text compresses well and only the second is too large, so both must be
    // compressed before anything is sent.
    EXPECT_EQ(vd_net_propose_change("q", noise.c_str(), 1), 1);
    // Both refusals came before a connection was even opened.
    EXPECT_EQ(server->connections(), 0);
}

TEST_F(NetTest, CreateCategoryNameLengthLimit) {
    server->store().next_id = 77;
    std::string name(255, 'k');
    EXPECT_EQ(vd_net_create_category(5, name.c_str()), 77);
    std::string sent = after_login();
    // 1 byte of code, 4 of parent category, 1 of length and 255 of name make 261. The single
    // length byte is what limits a name to 255.
    EXPECT_EQ(sent.size(), 261u);
    EXPECT_EQ(sent.substr(0, 6), bytes({13, 5, 0, 0, 0, 255}));
    EXPECT_EQ(server->store().categories.back().name, name);

    testing::internal::CaptureStderr();
    EXPECT_EQ(vd_net_create_category(5, std::string(256, 'k').c_str()), 1) << "refused, the program goes on";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Too long category name (kkk"), std::string::npos);
    // Unchanged from before, so no part of the refused name was sent.
    EXPECT_EQ(after_login().size(), 261u);
}

TEST_F(NetTest, DatabaseSummaryOffsetNewDayAndFields) {
    server->store().summary[0] = 1;
    server->store().summary[1] = 1700000000;
    server->store().summary[2] = 3;
    server->store().summary[3] = 1234;
    server->store().summary[4] = 56;
    server->store().summary[5] = 0xBEEF;
    server->store().summary[6] = 9;
    set_new_day_time(3, 30);
    struct Case {
        const char* tz;
        // The hours east of UTC plus 24, which keeps the byte positive for western zones. POSIX
        // zone names count the other way round: "UTC-2" lies two hours east and gives 26, "UTC+5"
        // five hours west and gives 19.
        int offset_byte;
    } zones[] = {{"UTC", 24}, {"UTC-2", 26}, {"UTC+5", 19}};
    std::string expected;
    ScopedEnv zone("TZ", "UTC");
    for (const Case& z : zones) {
        zone.set(z.tz);
        net_db_summary s;
        // Cleared first, so that a field the call fails to fill can't pass with leftover stack
        // contents.
        memset(&s, 0, sizeof s);
        ASSERT_EQ(vd_net_get_db_summary(&s), 0) << z.tz;
        EXPECT_EQ(s.remote_modified, 1700000000u);
        EXPECT_EQ(s.items, 1234u);
        EXPECT_EQ(s.queued, 56u);
        // 0xBEEF needs two bytes that differ, so reading only one of them or swapping them would
        // show.
        EXPECT_EQ(s.due_now, 0xBEEF);
        EXPECT_EQ(s.media_files, 9u);
        // The request is code 15, the zone byte, then the hour and minute at which the new day
        // begins.
        expected += bytes({15, z.offset_byte, 3, 30});
    }
    EXPECT_EQ(after_login(), expected);
}

TEST_F(NetTest, DatabaseSummaryWithAWrongLengthByte) {
    net_db_summary s;
    memset(&s, 0, sizeof s);
    server->store().summary[1] = 99;
    server->script().summary_length = 255;   // longer than the record: only 26 bytes are used
    EXPECT_EQ(vd_net_get_db_summary(&s), 0);
    EXPECT_EQ(s.remote_modified, 99u);
    server->script().summary_length = 20;
    // An announced length of 20 is below the 26 bytes of the record, so the reply is refused
    // rather than used in part.
    EXPECT_EQ(vd_net_get_db_summary(&s), 3);
    server->script().canned[15] = "";
    // 2 means that not even the length byte arrived.
    EXPECT_EQ(vd_net_get_db_summary(&s), 2);
    server->script().canned[15] = bytes({26, 1, 2});
    // The length is right but only two bytes follow it; this gives the same 3 as a length that is
    // too small.
    EXPECT_EQ(vd_net_get_db_summary(&s), 3);
}
