// Item and category records on the wire. Category strings travel behind one
// length byte, item texts behind two.
#include "netclient/sync_records.h"
#include "engine/categories.h"
#include "engine/log.h"
#include "netclient/wire_io.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Exception number of a received item without an id.
const int kItemWithoutId = 12646;

// Category strings travel behind one length byte; longer ones are cut.
void send_short_string(ccs_stream* s, const char* text) {
    size_t n = text ? strlen(text) : 0;
    if (n > 255) n = 255;
    ccs_put8(s, (unsigned)n);
    ccs_putBytes(s, text, (int)n);
}

char* get_short_string(ccr_stream* s) {
    unsigned n = ccr_get8(s);
    char* text = (char*)xmalloc(n + 1);
    try {
        ccr_get(s, text, (int)n);
    } catch (...) {
        free(text);
        throw;
    }
    text[n] = 0;
    return text;
}

}  // namespace

void put_elem_fields(unsigned char* b, const elem* e) {
    const u16 f[8] = {e->tmtrpt, e->stmtrpt, e->ctgr, e->livl, e->rllivl, e->ivl, e->rp, e->gr};
    for (int i = 0; i < 8; i++) le_put16(b + 2 * i, f[i]);
    le_put32(b + 16, e->sstick);
    le_put32(b + 20, e->hstick);
}

void cut_text(char* text) {
    if (strlen(text) > MAX_TEXT_CREATE - 1) text[MAX_TEXT_CREATE - 1] = 0;
}

void append_text(std::string& out, const char* text) {
    size_t n = strlen(text);
    if (n > 0xFFFF) n = 0xFFFF;
    unsigned char b[2];
    le_put16(b, (u16)n);
    out.append((const char*)b, 2);
    out.append(text, n);
}

void send_categories(ccs_stream* s) {
    ccs_put16(s, categories_count);
    for (int i = 0; i < categories_count; i++) {
        const category* c = categories[i];
        send_short_string(s, c->name);
        for (u32 colour : {c->qbgclr, c->abgclr, c->qfntclr, c->afntclr}) ccs_put32(s, colour);
        ccs_put16(s, c->parent);
        for (const char* t : {c->qimg, c->aimg, c->qfont, c->afont}) send_short_string(s, t);
    }
}

void free_category_array(category** cats, int count) {
    if (!cats) return;
    for (int i = 0; i < count; i++) {
        if (!cats[i]) continue;
        for (char* t : {cats[i]->name, cats[i]->qimg, cats[i]->aimg, cats[i]->qfont, cats[i]->afont}) free(t);
        free(cats[i]);
    }
    free(cats);
}

elem* ccr_getElem(ccr_stream* s) {
    elem* e = (elem*)xcalloc(1, sizeof(elem));
    try {
        ccr_getString(s, &e->q);
        ccr_getString(s, &e->a);
        unsigned char b[28];
        ccr_get(s, b, sizeof b);
        e->id = le_get32(b);
        u16* f[8] = {&e->tmtrpt, &e->stmtrpt, &e->ctgr, &e->livl, &e->rllivl, &e->ivl, &e->rp, &e->gr};
        for (int i = 0; i < 8; i++) *f[i] = le_get16(b + 4 + 2 * i);
        e->sstick = le_get32(b + 20);
        e->hstick = le_get32(b + 24);
    } catch (...) {
        free_elem_record(e);
        throw;
    }
    // Every item has an id; the item files take a record without one for
    // damage, so such an item must never reach the database.
    if (e->id == 0) {
        free_elem_record(e);
        log_error("netsync: the server sent an item without an id\n");
        net_raise(kItemWithoutId);
    }
    cut_text(e->q);
    cut_text(e->a);
    // Values beyond what the engine ever stores would upset the scheduler.
    e->ivl = std::min<u16>(e->ivl, 2047);
    e->rp = std::min<u16>(e->rp, 127);
    e->gr = std::min<u16>(e->gr, 5);
    return e;
}

category** ccr_getCategories(ccr_stream* s, u16* count) {
    u16 n = ccr_get16(s);
    category** cats = (category**)xcalloc(n ? n : 1, sizeof(category*));
    try {
        for (int i = 0; i < n; i++) {
            category* c = (category*)xcalloc(1, sizeof(category));
            cats[i] = c;
            c->id = (u16)(i + 1);
            c->name = get_short_string(s);
            // Names follow the rules of names typed locally.
            c->name[strcspn(c->name, "\n")] = 0;
            if (strlen(c->name) > 127) c->name[127] = 0;
            for (char* p = c->name; *p; p++)
                if (*p == '"') *p = '\'';
            u32* colours[4] = {&c->qbgclr, &c->abgclr, &c->qfntclr, &c->afntclr};
            for (u32* colour : colours) *colour = ccr_get32(s);
            c->parent = ccr_get16(s);
            char** strings[4] = {&c->qimg, &c->aimg, &c->qfont, &c->afont};
            for (char** t : strings) {
                *t = get_short_string(s);
                if (!**t) {
                    free(*t);
                    *t = nullptr;
                }
            }
        }
    } catch (...) {
        free_category_array(cats, n);
        throw;
    }
    *count = n;
    return cats;
}
