// Stick partners: an item or queued item tied to one partner by id.
#pragma once
#include "engine/items.h"

void set_hstick(u32 id, u32 partner);
void set_sstick(u32 id, u32 partner);
elem* get_hstick(elem* e);
elem* get_due_sstick(elem* e);
