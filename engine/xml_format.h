// elements.xml: the readable store of categories and items, its writer and
// its line-oriented reader (current form; the older form is xml_old_format).
#pragma once
#include "engine/xml_reading.h"
#include <cstdio>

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
// Reads the categories and items after the header; categories are found or
// added in the category array, items handed to sink. end_seen tells whether
// "</tessavoran>" was met; skipped counts the items left out as damaged
// (without an id, or cut off by the end of the file).
xml_body_result read_xml_body(FILE* f, xml_item_sink sink, void* ctx, int* end_seen, int* skipped);

// A category colour from "#rrggbb" (or "#rgb", each digit a component of
// 0-15): alpha 255 in the top byte, then blue, green, and red in the low byte.
// 0, which means unset, for a value of any other form.
u32 parse_hex_colour(const char* value);
