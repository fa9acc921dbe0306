// elements.xml: the readable store of categories and items, its writer and
// its line-oriented reader (current form; the older form is xml_old_format).
#pragma once
#include "engine/items.h"
#include <cstdio>

#define XML_CORE_VERSION 12
#define XML_LINE_SIZE 16384

// Reads the file into the empty item list and category array; 0 on success,
// 1 on failure (nothing is left loaded), LOAD_UNREADABLE when reading
// failed. Damage (items skipped, the file cut off or unusable) is noted
// with the damaged files.
int load_xml(const char* path);
// Writes the open database to path (categories sorted first); 0 when the
// whole file was written and closed, 1 after logging the failure.
int save_xml(const char* path);

// Collects a question or answer: rest holds the line after its opening tag;
// further lines come from f. Returns an allocated text of at most 8191 bytes,
// or null (logged) when the file ends or fails first.
char* extract_cdata(const char* rest, FILE* f, const char* end_tag);
// The first run of decimal digits in text (0 with a warning when none).
int read_a_number(const char* text);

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
// Reads the categories and items after the header; categories are found or
// added in the category array, items handed to sink. end_seen tells whether
// "</tessavoran>" was met; skipped counts the items left out as damaged
// (without an id, or cut off by the end of the file).
xml_body_result read_xml_body(FILE* f, xml_item_sink sink, void* ctx, int* end_seen, int* skipped);

// Shared with the older form's reader: read_a_number within [p, end).
unsigned long read_number_ul(const char* p, const char* end);
// Looks for the attributes names[attr..n) of a start tag in order within s,
// each after the one before; the tag may go on in later lines. Once the tag's
// '>' is in s, attributes still missing are passed over. store(i, value)
// receives each one found. Returns where the text after the tag begins.
const char* read_tag_attrs(const char* s, const char* const* names, int n, int* attr, int* in_tag,
                           void (*store)(int i, const char* value, const char* end, void* ctx), void* ctx);
// The first occurrence of pattern in text when no '<' stands before it, so a
// tag is found only when it is the first tag left in the text; else null.
const char* find_attr_in_tag(const char* text, const char* pattern);
// A category colour from "#rrggbb" (or "#rgb", each digit a component of
// 0-15): alpha 255 in the top byte, then blue, green, and red in the low byte.
// 0, which means unset, for a value of any other form.
u32 parse_hex_colour(const char* value);

// What one line inside an item, after its start tag, held.
enum xml_item_line { XML_ITEM_GOES_ON, XML_ITEM_ENDS, XML_ITEM_BAD_QUESTION, XML_ITEM_BAD_ANSWER };
// Reads the question when q_tag ("<q>" or "<Q>") is the first tag left in s,
// else the answer when a_tag is, each up to its end tag and possibly over
// further lines of f; else notes "</item>". Both forms share these rules.
xml_item_line read_item_line(const char* s, FILE* f, elem* e, const char* q_tag, const char* a_tag);
// Copies a possibly quoted value (up to the closing quote or the line end,
// at most max bytes) into out; returns its length.
int copy_quoted(const char* p, char* out, int max);
