// Reader of the older elements.xml form: flat categories with one background
// colour, items naming their category, upper-case question and answer tags.
#include "engine/xml_old_format.h"
#include "engine/categories.h"
#include "engine/file_io.h"
#include "engine/xml_reading.h"
#include "engine/log.h"
#include <cstring>
#include <vector>

#define MAX_NAME 128

namespace {
const char* const OLD_ITEM_ATTRS[] = {" id=", " tm_t_rpt=", " stm_t_rpt=", " ctgr=", " l_ivl=",
                                      " rl_l_ivl=", " ivl=", " rp=", " gr="};
const int N_OLD_ITEM_ATTRS = sizeof OLD_ITEM_ATTRS / sizeof *OLD_ITEM_ATTRS;

struct old_item {
    elem* e;
    bool has_id;
};

void store_old_attr(int i, const char* value, const char* end, void* ctx) {
    old_item* it = (old_item*)ctx;
    elem* e = it->e;
    if (i == 3) {
        char name[MAX_NAME + 1];
        copy_quoted(value, name, MAX_NAME);
        e->ctgr = (u16)find_or_add_cat_checked(name, -1);
        return;
    }
    unsigned long v = read_number_ul(value, end);
    switch (i) {
    case 0: it->has_id = true; e->id = (u32)v; break;
    case 1: e->tmtrpt = (u16)v; break;
    case 2: e->stmtrpt = (u16)v; break;
    case 4: e->livl = (u16)v; break;
    case 5: e->rllivl = (u16)v; break;
    case 6: e->ivl = (u16)v; break;
    case 7: e->rp = v > 127 ? 127 : (u16)v; break;
    case 8: e->gr = (u16)v; break;
    }
}

// A category line: an optional decimal bgcolor and a quoted name. Returns
// false when the name is empty, which makes the whole line ignored.
bool old_category(const char* c) {
    const char* bg = strstr(c, "bgcolor=");
    u32 colour = bg ? (u32)read_a_number(bg + 8) : 0;
    int index;
    if (const char* p = strstr(c, "name=")) {
        char name[MAX_NAME + 1];
        if (!copy_quoted(p + 5, name, MAX_NAME)) return false;
        index = find_or_add_cat_checked(name, -1);
    } else {
        index = find_or_add_cat_checked("", -1);
    }
    if (colour) categories[index]->qbgclr = categories[index]->abgclr = colour;
    return true;
}

}  // namespace

xml_body_result read_old_xml_body(FILE* f, xml_item_sink sink, void* ctx, int* end_seen, int* skipped) {
    std::vector<char> buf(XML_LINE_SIZE);
    old_item item{nullptr, false};
    int attr = 0, in_tag = 0;
    bool in_comment = false;
    *end_seen = 0;
    *skipped = 0;
    while (read_line(f, buf.data(), XML_LINE_SIZE) > 0) {
        const char* s = buf.data();
        for (;;) {
            if (!in_comment && strncmp(s, "<!--", 4) == 0) {
                in_comment = true;
                s += 4;
            }
            if (!in_comment) break;
            const char* e = strstr(s, "-->");
            if (!e) break;
            in_comment = false;
            s = e + 3;
        }
        if (in_comment) continue;
        if (!item.e) {
            if (const char* c = strstr(s, "<category ")) {
                if (!old_category(c)) continue;
                s = c + 10;
            }
            if (strstr(s, "</tessavoran>")) *end_seen = 1;
            const char* it = strstr(s, "<item ");
            if (!it) continue;
            item.e = (elem*)xcalloc(1, sizeof(elem));
            item.has_id = false;
            attr = 0;
            in_tag = 1;
            s = it + 5;
        }
        if (in_tag) {
            s = read_tag_attrs(s, OLD_ITEM_ATTRS, N_OLD_ITEM_ATTRS, &attr, &in_tag, store_old_attr, &item);
            if (in_tag) continue;
        }
        elem* e = item.e;
        switch (read_item_line(s, f, e, "<Q>", "<A>")) {
        case XML_ITEM_GOES_ON: break;
        case XML_ITEM_BAD_QUESTION: free_elem_record(e); return XML_BODY_BAD_QUESTION;
        case XML_ITEM_BAD_ANSWER: free_elem_record(e); return XML_BODY_BAD_ANSWER;
        case XML_ITEM_ENDS:
            if (categories_count == 0) create_root_cat();
            if (item.has_id && e->id && e->q && e->a) {
                sink(e, ctx);
            } else {
                free_elem_record(e);
                ++*skipped;
            }
            item.e = nullptr;
        }
    }
    if (item.e) {
        free_elem_record(item.e);
        ++*skipped;
    }
    return XML_BODY_OK;
}
