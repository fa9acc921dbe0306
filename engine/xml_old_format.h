// The older form of elements.xml (files of core version 10 and below, root
// "tessavoran" or "vindra"): read only, never written.
#pragma once
#include "engine/xml_format.h"

// The reader of the flat categories and the items after the header. Items
// without an id, a question or an answer are skipped and counted in skipped;
// a question or answer that cannot be read stops the reading.
std::unique_ptr<xml_body_reader> open_old_xml_body(FILE* f, xml_item_sink sink, void* ctx, xml_categories& cats);
