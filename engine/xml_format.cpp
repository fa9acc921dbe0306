// elements.xml in its current form: the writer, and the line-oriented reader
// that looks for the tags and attributes the writer produces. It hands files
// of the older form to xml_old_format.
#include "engine/xml_format.h"
#include "engine/categories.h"
#include "engine/damaged_files.h"
#include "engine/file_io.h"
#include "engine/log.h"
#include "engine/tagged_text.h"
#include "engine/xml_old_format.h"
#include "engine/xml_reading.h"
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Saves the categories and learned items as XML text and loads them back. save_xml writes the
// header, then walks the category tree, and small item pieces pass through a gathered_writer while
// category tags go straight to the stream. Loading runs the other way: load_xml empties the
// memory, checks the header, and steps a body reader that adds categories to the table as their
// tags appear and passes each finished item to a sink. The items stay in a list of load_xml's own
// until the whole file has been read, so a failure can still throw them away. The reader searches
// lines for known tags and attributes and is no general XML parser, so a change in the writer's
// layout needs a matching one there.
#define MAX_ATTR_VALUE 128

// The loader does not use these declarations: read_xml_header passes over the lines until one
// holds the root's start tag. The exclamation mark before DOCTYPE keeps the first declaration from
// being taken for that tag.
static const char XML_DOCTYPE[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE tessavoran [\n"
    "\t<!ELEMENT tessavoran (category?)>\n"
    "\t<!ELEMENT category (item?)>\n"
    "\t<!ELEMENT item (q, a)>\n"
    "\t<!ELEMENT q (#PCDATA)>\n"
    "\t<!ELEMENT a (#PCDATA)>\n"
    "\t<!ATTLIST tessavoran core_version CDATA #IMPLIED\n"
    "\t\ttime_of_start CDATA #REQUIRED>\n"
    "\t<!ATTLIST category name CDATA #REQUIRED\n"
    "\t\tqbgclr CDATA #IMPLIED\n"
    "\t\tabgclr CDATA #IMPLIED\n"
    "\t\tqfntclr CDATA #IMPLIED\n"
    "\t\tafntclr CDATA #IMPLIED\n"
    "\t\tqfont CDATA #IMPLIED\n"
    "\t\tafont CDATA #IMPLIED\n"
    "\t\tqimg CDATA #IMPLIED\n"
    "\t\taimg CDATA #IMPLIED>\n"
    "\t<!ATTLIST item id ID #REQUIRED\n"
    "\t\ttmtrpt CDATA #REQUIRED\n"
    "\t\tstmtrpt CDATA #REQUIRED\n"
    "\t\tllivl CDATA #REQUIRED\n"
    "\t\trlivl CDATA #REQUIRED\n"
    "\t\tivl CDATA #REQUIRED\n"
    "\t\trp CDATA #REQUIRED\n"
    "\t\tgr CDATA #REQUIRED\n"
    "\t\tsstick IDREF #IMPLIED\n"
    "\t\thstick IDREF #IMPLIED>\n"
    "]>\n"
    "\n";
// First half of a single XML comment, which XML_COMMENT_CLOSE ends, so the two have to be written
// one after the other. The opening mark must stay at the start of its line, the one place where
// read_xml_header recognises it.
static const char XML_COMMENT_OPEN[] =
    "<!--\n"
    "Tessavoran saves both elements.bin (space and speed efficient format)\n"
    "and elements.xml (this file contains the same data in human-readable XML format)\n"
    "Tessavoran reads this file instead of elements.bin if either elements.bin is unavailable\n"
    "or this file was modified more recently than elements.bin\n"
    "\n";
static const char XML_COMMENT_CLOSE[] =
    "LEGEND:\n"
    " time_of_start = first day of your Tessavoran learning (in Unix time format)\n"
    " ITEM DATA:\n"
    "  id  = id number (in fact: time of creating item in Unix time format)\n"
    "  tmtrpt  = time to repeat\n"
    "  stmtrpt = time to repeat computed on not-ahead-of-scheduled-time review\n"
    "  livl= last interval computed by ANN (in days; 0-2048)\n"
    "  rllivl  = real last interval (in days; 0-2048)\n"
    "  ivl = interval (in days; 0-2048)\n"
    "  rp  = number of not-ahead-of-scheduled-time reviews (0-128)\n"
    "  gr  = grade (0-5; 0=the worst, 5=the best)\n"
    "  q   = question\n"
    "  a   = answer\n"
    "-->\n"
    "\n"
    "\n";

// ---- writing ----

static void write_colour(FILE* f, const char* name, u32 v) {
    // Zero means no colour and leaves the attribute out. Red sits in the lowest byte and the top
    // byte is not written: 0xFF302010 becomes #102030, which parse_hex_colour turns back into
    // 0xFF302010.
    if (v) fprintf(f, " %s=\"#%02x%02x%02x\"", name, v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// A null text leaves the attribute out, and on loading a missing attribute leaves the category's
// value alone.
static void write_text_attr(FILE* f, const char* name, const char* v) {
    if (v) fprintf(f, " %s=\"%s\"", name, v);
}

// Writes text and then close, which also carries the tag that opens the next part. A null text is
// written as an empty one. The CDATA wrapping is added only when the text holds a less-than sign
// or an ampersand, so plain texts stay short.
static void write_item_text(gathered_writer& w, const char* text, const char* close) {
    if (!text) text = "";
    // Scans for single bytes run far faster than one scan for any of a set.
    size_t n = strlen(text);
    bool cdata = memchr(text, '<', n) || memchr(text, '&', n);
    if (cdata) w.text("<![CDATA[");
    w.bytes(text, n);
    if (cdata) w.text("]]>");
    w.text(close);
}

static void write_xml_item(gathered_writer& w, const elem* e) {
    // Their lengths known beforehand: measuring them per item cost as much as writing them.
    static const std::string_view names[] = {"<item id=\"", "\" tmtrpt=\"", "\" stmtrpt=\"", "\" livl=\"",
                                             "\" rllivl=\"",  "\" ivl=\"",    "\" rp=\"",      "\" gr=\""};
    // Same order as names above: piece i introduces value i. Each piece after the first begins
    // with the quote that ends the value before it, so the last value gets its closing quote after
    // the loop.
    const unsigned long values[] = {e->id, e->tmtrpt, e->stmtrpt, e->livl, e->rllivl, e->ivl, e->rp, e->gr};
    for (int i = 0; i < 8; i++) {
        w.bytes(names[i].data(), names[i].size());
        w.number(values[i]);
    }
    w.text("\"");
    // Zero stands for no stick. The attribute is then left out, and the loader ends up with zero
    // again because begin_item hands out a zeroed record.
    if (e->sstick) {
        w.text(" sstick=\"");
        w.number(e->sstick);
        w.text("\"");
    }
    if (e->hstick) {
        w.text(" hstick=\"");
        w.number(e->hstick);
        w.text("\"");
    }
    w.text(">\n<q>");
    write_item_text(w, e->q, "</q>\n<a>");
    write_item_text(w, e->a, "</a>\n</item>\n\n");
}

// One category element with its sub-categories, then its own items.
static void write_xml_category(FILE* f, gathered_writer& w, const cat_tree& tree, const ctgr_buckets<elem>& b,
                               int root) {
    walk_cat_tree(
        tree, root,
        [&](int c) {
            const category* k = categories[c];
            // The tag below goes straight to f, so whatever w still holds must reach the stream
            // first. Otherwise this tag would land ahead of items written before it.
            w.flush();
            fprintf(f, "<category name=\"%s\"", k->name ? k->name : "");
            write_colour(f, "qbgclr", k->qbgclr);
            write_colour(f, "abgclr", k->abgclr);
            write_colour(f, "qfntclr", k->qfntclr);
            write_colour(f, "afntclr", k->afntclr);
            write_text_attr(f, "qfont", k->qfont);
            write_text_attr(f, "afont", k->afont);
            write_text_attr(f, "qimg", k->qimg);
            write_text_attr(f, "aimg", k->aimg);
            fputs(">\n\n", f);
            return true;
        },
        [&](int c) {
            // Items in category order lie scattered over memory: the records
            // some way ahead, and the texts of those nearer, are fetched
            // while this one is written, or the save waits on memory per item.
            const int kRecordsAhead = 16, kTextsAhead = 8;
            // The items of category c lie from first[c] up to, but not including, first[c + 1]:
            // with 10 and 13 they are items 10, 11 and 12. Equal bounds mean an empty category,
            // which still gets its closing tag.
            int end = b.first[c + 1];
            for (int i = b.first[c]; i < end; i++) {
                if (i + kRecordsAhead < end) __builtin_prefetch(b.items[i + kRecordsAhead]);
                if (i + kTextsAhead < end) {
                    const elem* ahead = b.items[i + kTextsAhead];
                    // A text of a typical length spans two cache lines.
                    for (const char* text : {ahead->q, ahead->a}) {
                        __builtin_prefetch(text);
                        __builtin_prefetch(text + 64);
                    }
                }
                write_xml_item(w, b.items[i]);
            }
            w.text("</category>\n\n");
        });
}

// Returns 1 after logging when the stream cannot be opened, otherwise the result of
// close_written_stream. The categories are sorted before the tree and the buckets are built, since
// both work with category indices.
int save_xml(const char* path) {
    sort_cats();
    FILE* f = open_temporary_stream(path);
    if (!f) {
        log_error("ERROR: save_xml(): cannot write/create/access %s\n", path);
        return 1;
    }
    fputs(XML_DOCTYPE, f);
    fputs(XML_COMMENT_OPEN, f);
    fputs(XML_COMMENT_CLOSE, f);
    fprintf(f, "<tessavoran core_version=\"%d\" time_of_start=\"%ld\">\n\n", XML_CORE_VERSION, (long)time_of_start);
    cat_tree tree = build_cat_tree();
    ctgr_buckets<elem> b = bucket_by_ctgr(elem_list, categories_count);
    gathered_writer w(f);
    for (int root : tree.roots) write_xml_category(f, w, tree, b, root);
    // This end tag sets end_seen on loading; without it load_xml warns and notes the file as
    // damaged. The flush must come before the close, or the tail held by w would be missing.
    w.text("</tessavoran>");
    w.flush();
    return close_written_stream(f, path, "ERROR: cannot close \"%s\"; %s\n");
}

// ---- reading: the header ----

static int hex_digit(char c) {
    // Gives -1 for anything but a hex digit, the terminating zero included, which keeps
    // parse_hex_colour from running past the end of a short value.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Expects value at the number sign, after any quote, and returns 0 when the form is not
// recognised. The top byte of a result is always 0xFF, so black comes out as 0xFF000000 and stays
// distinct from 0, no colour.
u32 parse_hex_colour(const char* value) {
    if (*value++ != '#') return 0;
    int d[6], n = 0;
    while (n < 6 && (d[n] = hex_digit(value[n])) >= 0) n++;
    u32 r, g, b;
    if (n == 6) r = d[0] * 16 + d[1], g = d[2] * 16 + d[3], b = d[4] * 16 + d[5];
    else if (n >= 3) r = d[0], g = d[1], b = d[2];
    else return 0;
    return 0xFF000000u | b << 16 | g << 8 | r;
}

// Reads lines up to the root's time_of_start ("<tessavoran" or "<vindra").
// 0 when found, 1 when the file ends first.
static int read_xml_header(FILE* f, xml_header* h) {
    // Stays -1 when no core_version turns up by the line holding time_of_start.
    // read_checked_xml_header then takes the file for the current form, as only 0 to 10 count as
    // old.
    h->version = -1;
    bool in_comment = false, root = false;
    std::vector<char> buf(XML_LINE_SIZE);
    while (read_line(f, buf.data(), XML_LINE_SIZE) > 0) {
        const char* s = buf.data();
        if (!root) {
            // Text inside a comment must not be mistaken for the root tag. When the comment ends
            // within a line, the search goes on just behind its end mark, so a root tag on the
            // same line is still found.
            if (in_comment || strncmp(s, "<!--", 4) == 0) {
                const char* e = strstr(in_comment ? s : s + 4, "-->");
                in_comment = !e;
                if (!e) continue;
                s = e + 3;
            }
            const char* r = strstr(s, "<tessavoran");
            if (!r) r = strstr(s, "<vindra");
            if (!r) continue;
            root = true;
            s = r;
        }
        // Once root is set, later lines are searched as well, so the root's attributes may be
        // spread over several lines. The version is looked up first because finding time_of_start
        // ends the reading. The offsets 14 and 15 are the lengths of the searched names, equals
        // sign included.
        if (const char* v = strstr(s, " core_version=")) h->version = read_a_number(v + 14);
        if (const char* t = strstr(s, " time_of_start=")) {
            h->time_of_start = (time_t)read_number_ul(t + 15, t + strlen(t));
            return 0;
        }
    }
    return 1;
}

// The version is judged before a missing time_of_start, so a file from a newer program is reported
// as newer even when its header is incomplete. On success f stands behind the line with
// time_of_start, where the body reader carries on.
xml_header_result read_checked_xml_header(FILE* f, xml_header* h, bool* old_form) {
    int missing = read_xml_header(f, h);
    *old_form = false;
    if (h->version > XML_CORE_VERSION) {
        log_error("ERROR: your 'Tessavoran core version'=%d, while elements.xml file I'm just reading was saved using "
                  "%d version. I'm not prepared to this version! Please upgrade me.\n",
                  XML_CORE_VERSION, h->version);
        return XML_HEADER_NEWER;
    }
    *old_form = h->version >= 0 && h->version <= 10;
    if (*old_form) log_error("WARNING: old (pre TN-1-3) elements.xml file detected, will read using old routines\n");
    return missing ? XML_HEADER_MISSING : XML_HEADER_OK;
}

// ---- reading: the body of the current form ----

namespace {
// The position in this list is the index store_item_attr receives, so a change of order or a new
// name has to be made in both places.
const char* const ITEM_ATTRS[] = {" id=", " tmtrpt=", " stmtrpt=", " livl=", " rllivl=",
                                  " ivl=", " rp=", " gr=", " sstick=", " hstick="};
const int N_ITEM_ATTRS = sizeof ITEM_ATTRS / sizeof *ITEM_ATTRS;

void store_item_attr(int i, const char* value, const char* end, void* ctx) {
    elem* e = (elem*)ctx;
    unsigned long v = read_number_ul(value, end);
    // Only indices 1 to 7 may reach this table: 0, 8 and 9 are the 32-bit ids and are handled by
    // the branches before it. The repetition count is capped, so 200 is stored as 127; the other
    // fields keep the low 16 bits.
    u16* fields[] = {nullptr, &e->tmtrpt, &e->stmtrpt, &e->livl, &e->rllivl, &e->ivl, &e->rp, &e->gr};
    if (i == 0) e->id = (u32)v;
    else if (i == 8) e->sstick = (u32)v;
    else if (i == 9) e->hstick = (u32)v;
    else if (i == 6) e->rp = v > 127 ? 127 : (u16)v;
    else *fields[i] = (u16)v;
}

// Reads a category start tag at c into cat (name and texts pointing into
// the buffers given); returns where the line goes on after it.
const char* read_category(const char* c, xml_category& cat, char* name, char (*texts)[MAX_ATTR_VALUE + 1]) {
    name[0] = 0;
    // Skips the ten characters of the tag's opening, its space included, which is why the name is
    // searched without a leading space.
    const char* s = c + 10;
    if (const char* p = strstr(s, "name=")) {
        p += 5;
        int n = copy_quoted(p, name, MAX_ATTR_VALUE);
        // Steps over the opening quote, the name and the closing quote, each quote only if
        // present. For a quoted Maths that is 1 + 5 + 1 characters. The caller goes on from here,
        // so tag-like text inside a name is not taken for a tag.
        s = p + (*p == '"') + n + (p[(*p == '"') + n] == '"');
    }
    cat = xml_category{name, -1, {0, 0, 0, 0}, {nullptr, nullptr, nullptr, nullptr}};
    static const char* const names[] = {" qbgclr=", " abgclr=", " qfntclr=", " afntclr=",
                                        " qfont=",  " afont=",  " qimg=",    " aimg="};
    // Each search starts behind the previous match, so the attributes are found only in the order
    // in which the writer puts them. One that is absent leaves pos where it was, and the next is
    // still found.
    const char* pos = s;
    for (int a = 0; a < 8; a++) {
        const char* p = strstr(pos, names[a]);
        if (!p) continue;
        pos = p += strlen(names[a]);
        if (a < 4)
            // A value of another form leaves the colour as it was.
            cat.colours[a] = parse_hex_colour(p + (*p == '"'));
        else if (copy_quoted(p, texts[a - 4], MAX_ATTR_VALUE))
            cat.texts[a - 4] = texts[a - 4];
    }
    return s;
}

// The current form's body, a line at a time.
class current_body : public xml_body_reader {
public:
    using xml_body_reader::xml_body_reader;

private:
    // Outside an item the tags are tried in a fixed order: category start, root end, category end,
    // item start. The stack follows the nesting, so items written after a closed sub-category go
    // to the category around it. An excess closing tag is only logged.
    void line(const char* s) override {
        if (!item) {
            if (const char* c = strstr(s, "<category ")) {
                xml_category cat;
                char name[MAX_ATTR_VALUE + 1], texts[4][MAX_ATTR_VALUE + 1];
                s = read_category(c, cat, name, texts);
                cat.parent = stack_.empty() ? -1 : stack_.back();
                stack_.push_back(cats.category(cat));
            }
            if (strstr(s, "</tessavoran>")) end_seen = 1;
            if (strstr(s, "</category>")) {
                if (stack_.empty()) log_error("WARNING: excessive </category> tag detected.\n");
                else stack_.pop_back();
            }
            const char* it = strstr(s, "<item ");
            if (!it) return;
            // An item outside every category gets category 0, so at least one category has to
            // exist before the index is stored.
            cats.need_one();
            begin_item();
            item->ctgr = stack_.empty() ? 0 : (u16)stack_.back();
            // One character less than the matched text, so the space stays in front of the first
            // attribute: the names in ITEM_ATTRS begin with a space.
            s = it + 5;
        }
        if (in_tag) {
            // A start tag may run over several lines: attr and in_tag are members and keep the
            // state until the next line arrives.
            s = read_tag_attrs(s, ITEM_ATTRS, N_ITEM_ATTRS, &attr, &in_tag, store_item_attr, item);
            if (in_tag) return;
        }
        switch (read_item_line(s, f, item, "<q>", "<a>")) {
        case XML_ITEM_GOES_ON: return;
        case XML_ITEM_BAD_QUESTION: stop(XML_BODY_BAD_QUESTION); return;
        case XML_ITEM_BAD_ANSWER: stop(XML_BODY_BAD_ANSWER); return;
        case XML_ITEM_ENDS: {
            xml_body_result missing = !item->q ? XML_BODY_MISSING_QUESTION
                                      : !item->a ? XML_BODY_MISSING_ANSWER : XML_BODY_OK;
            if (missing != XML_BODY_OK) {
                stop(missing);
                return;
            }
            // Every item is saved with an id; one without is damaged.
            keep_item();
        }
        }
    }

    std::vector<int> stack_;  // the open category elements' values, innermost last
};

}  // namespace

// Settings found in the file replace those of the category, while colours of 0 and null texts
// leave its values in place. The category owns its texts: the old one is freed and a copy stored,
// because c points into buffers that live only for the current line.
int xml_category_table::category(const xml_category& c) {
    int index = find_or_add_cat_checked(c.name, c.parent);
    ::category* k = categories[index];
    u32* colours[] = {&k->qbgclr, &k->abgclr, &k->qfntclr, &k->afntclr};
    char** texts[] = {&k->qfont, &k->afont, &k->qimg, &k->aimg};
    for (int a = 0; a < 4; a++) {
        if (c.colours[a]) *colours[a] = c.colours[a];
        if (c.texts[a]) {
            free(*texts[a]);
            *texts[a] = xstrdup(c.texts[a]);
        }
    }
    return index;
}

void xml_category_table::need_one() {
    if (categories_count == 0) create_root_cat();
}

xml_body_reader::xml_body_reader(FILE* f, xml_item_sink sink, void* ctx, xml_categories& cats)
    : f(f), cats(cats), sink(sink), ctx(ctx), buf((char*)xmalloc(XML_LINE_SIZE)) {}

// Frees an item still being read, for a caller that gives up between steps. Items already passed
// to the sink are not touched, and f stays open for the caller to close.
xml_body_reader::~xml_body_reader() {
    if (item) free_elem_record(item);
    free(buf);
}

// Reads at most the given number of lines and returns true once the body has ended, so a caller
// can spread the work. A read error ends the loop just like the end of the file; the caller tells
// them apart with ferror.
bool xml_body_reader::step(size_t lines) {
    for (size_t n = 0; !done && n < lines; n++) {
        if (read_line(f, buf, XML_LINE_SIZE) > 0) {
            line(buf);
            continue;
        }
        // An item cut off by the file's end is damaged.
        if (item) skip_item();
        done = true;
    }
    return done;
}

void xml_body_reader::begin_item() {
    // The record is zeroed: attributes missing from the tag read as 0, and a null q or a at the
    // item's end shows that the text never came.
    item = (elem*)xcalloc(1, sizeof(elem));
    attr = 0;
    in_tag = 1;
}

void xml_body_reader::keep_item() {
    if (!item->id) {
        skip_item();
        return;
    }
    // The sink takes over the record. Clearing item keeps the destructor from freeing it too and
    // makes line() look for tags outside an item again.
    sink(item, ctx);
    item = nullptr;
}

void xml_body_reader::skip_item() {
    free_elem_record(item);
    item = nullptr;
    ++skipped;
}

// Ends the reading for good, unlike skip_item, which drops one item and goes on. Items handed over
// earlier remain with the sink's owner, which has to free them if it rejects the file.
void xml_body_reader::stop(xml_body_result r) {
    free_elem_record(item);
    item = nullptr;
    result = r;
    done = true;
}

std::unique_ptr<xml_body_reader> open_xml_body(FILE* f, bool old_form, xml_item_sink sink, void* ctx,
                                               xml_categories& cats) {
    if (old_form) return open_old_xml_body(f, sink, ctx, cats);
    return std::unique_ptr<xml_body_reader>(new current_body(f, sink, ctx, cats));
}

// ---- load_xml ----

static void collect_item(elem* e, void* ctx) { static_cast<std::vector<elem*>*>(ctx)->push_back(e); }

int load_xml(const char* path) {
    // The old contents go before the file is opened, so they are gone even when the result is 1 or
    // LOAD_UNREADABLE.
    erase_memory_after_ll();
    if (categories_count) free_categories();
    FILE* f = open_io_stream(path, "r");
    if (!f) return 1;
    xml_header h;
    bool old_form;
    xml_header_result header = read_checked_xml_header(f, &h, &old_form);
    if (header != XML_HEADER_OK) {
        int result = 1;
        // A failed read also looks like a missing header, so it is tested first: the file is then
        // reported as unreadable and not noted as damaged. A newer version was already logged by
        // the header check.
        if (ferror(f)) {
            log_error("ERROR: cannot read %s; %s\n", path, strerror(errno));
            result = LOAD_UNREADABLE;
        } else if (header == XML_HEADER_MISSING) {
            log_error(old_form ? "ERROR: error while reading %s\n" : "ERROR: problem while reading %s, aborting reading it.\n",
                      path);
            note_damaged_file(path);
        }
        close_read_stream(f, path);
        return result;
    }
    set_time_of_start(h.time_of_start);

    std::vector<elem*> items;
    xml_category_table table;
    std::unique_ptr<xml_body_reader> body = open_xml_body(f, old_form, collect_item, &items, table);
    while (!body->step(SIZE_MAX)) {
    }
    // The outcome is copied out because the reader is destroyed before the stream it reads from is
    // closed.
    const xml_body_result r = body->result;
    const int end_seen = body->end_seen, skipped = body->skipped;
    body.reset();
    if (ferror(f)) {
        log_error("ERROR: cannot read %s; %s\n", path, strerror(errno));
        close_read_stream(f, path);
        // Nothing has entered the element list yet, so the collected records are freed here, along
        // with the categories the reader has already created.
        for (elem* e : items) free_elem_record(e);
        free_categories();
        return LOAD_UNREADABLE;
    }
    close_read_stream(f, path);
    if (r != XML_BODY_OK) {
        // Indexed by xml_body_result, so the order must follow that enumeration; the first entry
        // belongs to XML_BODY_OK and is never used.
        static const char* const messages[] = {
            nullptr,
            "ERROR: a problem while reading a question in elements.xml - aborting reading %s\n",
            "ERROR: a problem while reading an answer in elements.xml - aborting reading %s\n",
            "ERROR: a problem while reading an answer in elements.xml - (missing question), aborting reading %s\n",
            "ERROR: a problem while reading an answer in elements.xml - (missing answer), aborting reading %s\n",
        };
        log_error(messages[r], path);
        note_damaged_file(path);
        for (elem* e : items) free_elem_record(e);
        free_categories();
        return 1;
    }
    note_skipped_records(path, skipped);
    if (!end_seen) {
        log_error(old_form ? "WARNING: </tessavoran> tag in elements.xml file not found, some items could be missed.\n"
                           : "WARNING: </tessavoran> tag in elements.xml file not found, some elements could be lost.\n");
        note_damaged_file(path);
    }
    // The list's order: by day, and in file order among equal days.
    merge_elems_by_day(items);
    // A file without categories or items never calls need_one, yet a successful load must leave at
    // least one category.
    if (categories_count == 0) create_root_cat();
    return 0;
}
