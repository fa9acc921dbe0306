// The readers the two forms of elements.xml share: numbers, quoted values,
// the attributes of a start tag, and question and answer texts over lines.
#pragma once
#include "engine/items.h"
#include <cstdio>

#define XML_LINE_SIZE 16384

// Collects a question or answer: rest holds the line after its opening tag;
// further lines come from f. Returns an allocated text of at most 8191 bytes,
// or null (logged) when the file ends or fails first.
char* extract_cdata(const char* rest, FILE* f, const char* end_tag);
// The first run of decimal digits in text (0 with a warning when none).
int read_a_number(const char* text);
// read_a_number within [p, end), saturating at ULONG_MAX.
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

// What one line inside an item, after its start tag, held.
enum xml_item_line { XML_ITEM_GOES_ON, XML_ITEM_ENDS, XML_ITEM_BAD_QUESTION, XML_ITEM_BAD_ANSWER };
// Reads the question when q_tag ("<q>" or "<Q>") is the first tag left in s,
// else the answer when a_tag is, each up to its end tag and possibly over
// further lines of f; else notes "</item>". Both forms share these rules.
xml_item_line read_item_line(const char* s, FILE* f, elem* e, const char* q_tag, const char* a_tag);
// Copies a possibly quoted value (up to the closing quote or the line end,
// at most max bytes) into out; returns its length.
int copy_quoted(const char* p, char* out, int max);
