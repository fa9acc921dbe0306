// elements.xml: the readable store of categories and items, its writer and
// its line-oriented reader (current form; the older form is xml_old_format).
#pragma once
#include "engine/xml_reading.h"
#include <cstdio>
#include <memory>

#define XML_CORE_VERSION 12

// Reads the file into the empty item list and category array; 0 on success,
// 1 on failure (nothing is left loaded), LOAD_UNREADABLE when reading
// failed. Damage (items skipped, the file cut off or unusable) is noted
// with the damaged files.
int load_xml(const char* path);
// Writes the open database to path (categories sorted first); 0 when the
// whole file was written and closed, 1 after logging the failure.
int save_xml(const char* path);

// Pieces the merge of another folder reads with its own handling of results.
struct xml_header {
    int version;           // -1 when the root carries no core_version
    time_t time_of_start;
};
enum xml_header_result { XML_HEADER_OK = 0, XML_HEADER_MISSING = 1, XML_HEADER_NEWER = 2 };
// Reads lines up to the root's time_of_start ("<tessavoran" or "<vindra"),
// then makes the version checks both readers of the file share: a version
// above ours is refused and logged; *old_form tells (and logs) a file
// of the older form. A missing header is left to the caller to report.
xml_header_result read_checked_xml_header(FILE* f, xml_header* h, bool* old_form);

// Takes ownership of a completed item.
typedef void (*xml_item_sink)(elem* e, void* ctx);
enum xml_body_result {
    XML_BODY_OK = 0,
    XML_BODY_BAD_QUESTION,
    XML_BODY_BAD_ANSWER,
    XML_BODY_MISSING_QUESTION,
    XML_BODY_MISSING_ANSWER,
};

// A category as the body gives it: a category element of the current form,
// or a category line or an item's category name of the older form, where
// every category is a root.
struct xml_category {
    const char* name;      // as read: at most 128 bytes, possibly empty
    int parent;            // the value the enclosing category was given (xml_categories), -1 for a root
    u32 colours[4];        // qbgclr, abgclr, qfntclr, afntclr given; 0 where not given
    const char* texts[4];  // qfont, afont, qimg, aimg given; null where not given
};

// Where the readers put the categories they meet.
class xml_categories {
public:
    virtual ~xml_categories() = default;
    // The category met: gives the value its items take as ctgr, and the
    // categories inside it as parent. Items outside every category take 0.
    virtual int category(const xml_category& c) = 0;
    // An item is met, which must have a category to be in.
    virtual void need_one() = 0;
};

// The open's categories: each found or added in the category array as it is
// met, taking the colours and texts given; the first item met while there
// is none makes "root".
class xml_category_table : public xml_categories {
public:
    int category(const xml_category& c) override;
    void need_one() override;
};

// The categories and items after the header, read a few lines at a time:
// categories go to their xml_categories, completed items to the sink. Each
// form reads its lines its own way (line()).
class xml_body_reader {
public:
    xml_body_reader(FILE* f, xml_item_sink sink, void* ctx, xml_categories& cats);
    virtual ~xml_body_reader();
    xml_body_reader(const xml_body_reader&) = delete;
    xml_body_reader& operator=(const xml_body_reader&) = delete;
    // Reads up to `lines` more lines; true once the body is read, or its
    // reading stopped at a question or answer that cannot be read (result).
    bool step(size_t lines);
    xml_body_result result = XML_BODY_OK;
    int end_seen = 0;  // whether "</tessavoran>" was met
    int skipped = 0;   // items left out as damaged (without an id, or cut off by the end of the file)

protected:
    // Reads one line of the body.
    virtual void line(const char* s) = 0;
    // Begins an item, its start tag's attributes to be looked for.
    void begin_item();
    // The item read is complete: it goes to the sink, or is skipped as
    // damaged when it has no id.
    void keep_item();
    // The item read is left out as damaged.
    void skip_item();
    // Stops the reading with a result, the item being read dropped.
    void stop(xml_body_result r);

    FILE* f;                // the file, read up to the header
    xml_categories& cats;   // where categories go
    elem* item = nullptr;   // the item being read; null outside items
    int attr = 0;           // the next attribute of its start tag to look for
    int in_tag = 0;         // whether its start tag goes on in the next line

private:
    xml_item_sink sink;     // where completed items go
    void* ctx;
    char* buf;              // the line being read, XML_LINE_SIZE bytes
    bool done = false;      // the body is read, or its reading stopped
};
// The body's reader of the form the header told (xml_old_format.h holds
// the older form's).
std::unique_ptr<xml_body_reader> open_xml_body(FILE* f, bool old_form, xml_item_sink sink, void* ctx,
                                               xml_categories& cats);

// A category colour from "#rrggbb" (or "#rgb", each digit a component of
// 0-15): alpha 255 in the top byte, then blue, green, and red in the low byte.
// 0, which means unset, for a value of any other form.
u32 parse_hex_colour(const char* value);
