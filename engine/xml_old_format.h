// The older form of elements.xml (files of core version 10 and below, root
// "tessavoran" or "vindra"): read only, never written.
#pragma once
#include "engine/xml_format.h"

// Reads the flat categories and the items after the header. Items without an
// id, a question or an answer are skipped and counted in skipped; a question
// or answer that cannot be read stops the reading.
xml_body_result read_old_xml_body(FILE* f, xml_item_sink sink, void* ctx, int* end_seen, int* skipped);
