// Requests to the shared online database, the latest program version and the
// summary of the user's database on the server.
#pragma once
#include "engine/items.h"
#include "engine/le_bytes.h"
#include <cstdint>

#define REQ_LATEST_VERSION 2
#define REQ_GET_MY_RATING 4
#define REQ_RATE_ITEM 5
#define REQ_LIST_CATEGORIES 7
#define REQ_LIST_QUESTIONS 8
#define REQ_LIST_ANSWERS 9
#define REQ_GET_ANSWER 10
#define REQ_PROPOSE_CHANGE 11
#define REQ_PUBLISH_ITEM 12
#define REQ_CREATE_CATEGORY 13
#define REQ_DB_SUMMARY 15

// The largest compressed form of one text in requests 11 and 12.
#define NET_TEXT_WORK_AREA 8188

struct net_db_summary {
    u32 first;             // not used by the client
    u32 remote_modified;   // Unix time (UTC) of the last change on the server; 0 = no database there
    u32 third;             // not used by the client
    u32 items;
    u32 queued;
    u16 due_now;
    u32 media_files;
};

// List entries are single allocations: the raw little-endian header bytes,
// then the NUL-terminated text. Categories: u32 id, name. Questions: u32 id,
// u32 parent item id, f32 average evaluation, question. Answers: u32 id, answer.
#define NET_CAT_ENTRY_TEXT 4
#define NET_QUESTION_ENTRY_TEXT 12
#define NET_ANSWER_ENTRY_TEXT 4
// The entry records by name; each is such a block of bytes.
typedef char net_cat_entry;
typedef char net_question_entry;
typedef char net_answer_entry;

inline u32 net_entry_u32(const void* entry, int offset) {
    return le_get32((const unsigned char*)entry + offset);
}
inline float net_entry_f32(const void* entry, int offset) { return le_get_float((const unsigned char*)entry + offset); }
// Frees a null-terminated list of entries and the list itself.
void free_net_list(void** list);

// The newest program version the server knows ("" when it knows none), in a
// buffer the next call overwrites; null when the connection, the request or
// the reply failed (a reply that is empty or no version text included).
const char* vd_net_get_latest_version();
int vd_net_get_my_rating(int item_id);
float vd_net_rate_item(int item_id, int evaluation);
int vd_net_list_categories(void*** list, int parent_id);
int vd_net_list_questions(net_question_entry*** list);
int vd_net_list_answers(net_answer_entry*** list, int category_id);
int vd_net_get_answer(char** answer, int item_id);
int vd_net_propose_change(const char* question, const char* answer, int item_id);
int vd_net_publish_item(const char* question, const char* answer, int category_id);
int vd_net_get_reply();
int vd_net_create_category(int parent_id, const char* name);
int vd_net_get_db_summary(net_db_summary* out);
