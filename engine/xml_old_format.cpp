// Reader of the older elements.xml form: flat categories with one background
// colour, items naming their category, upper-case question and answer tags.
#include "engine/xml_old_format.h"
#include "engine/file_io.h"
#include "engine/xml_reading.h"
#include "engine/log.h"
#include <cstring>

#define MAX_NAME 128

namespace {
const char* const OLD_ITEM_ATTRS[] = {" id=", " tm_t_rpt=", " stm_t_rpt=", " ctgr=", " l_ivl=",
                                      " rl_l_ivl=", " ivl=", " rp=", " gr="};
const int N_OLD_ITEM_ATTRS = sizeof OLD_ITEM_ATTRS / sizeof *OLD_ITEM_ATTRS;

void store_old_attr(int i, const char* value, const char* end, void* ctx);

// The older form's body, a line at a time.
class old_body : public xml_body_reader {
public:
    using xml_body_reader::xml_body_reader;

    // An item's category attribute: its category, as a root.
    void itemCategory(const char* value) {
        char name[MAX_NAME + 1];
        copy_quoted(value, name, MAX_NAME);
        item->ctgr = (u16)cats.category(xml_category{name, -1, {0, 0, 0, 0}, {nullptr, nullptr, nullptr, nullptr}});
    }
    elem* current() { return item; }
    bool has_id = false;  // whether the item being read gave its id

private:
    // A category line: an optional decimal bgcolor and a quoted name. False
    // when the name is empty, which makes the whole line ignored.
    bool category(const char* c) {
        const char* bg = strstr(c, "bgcolor=");
        u32 colour = bg ? (u32)read_a_number(bg + 8) : 0;
        char name[MAX_NAME + 1] = {0};
        if (const char* p = strstr(c, "name="))
            if (!copy_quoted(p + 5, name, MAX_NAME)) return false;
        cats.category(xml_category{name, -1, {colour, colour, 0, 0}, {nullptr, nullptr, nullptr, nullptr}});
        return true;
    }

    void line(const char* s) override {
        for (;;) {
            if (!in_comment_ && strncmp(s, "<!--", 4) == 0) {
                in_comment_ = true;
                s += 4;
            }
            if (!in_comment_) break;
            const char* e = strstr(s, "-->");
            if (!e) break;
            in_comment_ = false;
            s = e + 3;
        }
        if (in_comment_) return;
        if (!item) {
            if (const char* c = strstr(s, "<category ")) {
                if (!category(c)) return;
                s = c + 10;
            }
            if (strstr(s, "</tessavoran>")) end_seen = 1;
            const char* it = strstr(s, "<item ");
            if (!it) return;
            begin_item();
            has_id = false;
            s = it + 5;
        }
        if (in_tag) {
            s = read_tag_attrs(s, OLD_ITEM_ATTRS, N_OLD_ITEM_ATTRS, &attr, &in_tag, store_old_attr, this);
            if (in_tag) return;
        }
        switch (read_item_line(s, f, item, "<Q>", "<A>")) {
        case XML_ITEM_GOES_ON: return;
        case XML_ITEM_BAD_QUESTION: stop(XML_BODY_BAD_QUESTION); return;
        case XML_ITEM_BAD_ANSWER: stop(XML_BODY_BAD_ANSWER); return;
        case XML_ITEM_ENDS:
            cats.need_one();
            if (has_id && item->q && item->a)
                keep_item();
            else
                skip_item();
        }
    }

    bool in_comment_ = false;  // whether a comment goes on
};

void store_old_attr(int i, const char* value, const char* end, void* ctx) {
    old_body* body = (old_body*)ctx;
    elem* e = body->current();
    if (i == 3) {
        body->itemCategory(value);
        return;
    }
    unsigned long v = read_number_ul(value, end);
    switch (i) {
    case 0: body->has_id = true; e->id = (u32)v; break;
    case 1: e->tmtrpt = (u16)v; break;
    case 2: e->stmtrpt = (u16)v; break;
    case 4: e->livl = (u16)v; break;
    case 5: e->rllivl = (u16)v; break;
    case 6: e->ivl = (u16)v; break;
    case 7: e->rp = v > 127 ? 127 : (u16)v; break;
    case 8: e->gr = (u16)v; break;
    }
}

}  // namespace

std::unique_ptr<xml_body_reader> open_old_xml_body(FILE* f, xml_item_sink sink, void* ctx, xml_categories& cats) {
    return std::unique_ptr<xml_body_reader>(new old_body(f, sink, ctx, cats));
}
