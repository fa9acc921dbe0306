// Item and category records as a synchronisation carries them, in both
// directions; every reader leaves only values the engine can live with.
#pragma once
#include "engine/items.h"
#include "netclient/channel.h"
#include <string>

// An item's scheduling fields as the checksum and the export carry them:
// the eight u16 fields from tmtrpt to gr, then sstick and hstick.
const int ELEM_FIELD_BYTES = 24;
void put_elem_fields(unsigned char* b, const elem* e);

// Cuts a received text to the length the engine lets a user create.
void cut_text(char* text);
// A text as the wire carries it: u16 length, then the bytes.
void append_text(std::string& out, const char* text);

elem* ccr_getElem(ccr_stream* s);
category** ccr_getCategories(ccr_stream* s, u16* count);
void free_category_array(category** cats, int count);
void send_categories(ccs_stream* s);
