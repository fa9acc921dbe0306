// Stick partners: an item or queued item tied to one partner by id.
#pragma once
#include "engine/items.h"
#include <unordered_set>

void set_hstick(u32 id, u32 partner);
void set_sstick(u32 id, u32 partner);
elem* get_hstick(elem* e);
elem* get_due_sstick(elem* e);
// The record whose stick partner of a kind (&elem::hstick or &elem::sstick)
// is `partner` that stands last in list order, queued items counting after
// learning items: *item or *queued is set, the other null (both null when
// there is none).
void last_stuck_to(u32 partner, u32 elem::*kind, elem** item, elem_queue** queued);
// The first learning item in list order, other than `item`, `exclude` and
// the ids in `passedOver` (when given), hard-stuck to item, or soft-stuck to
// it and due before day `soon`; null when there is none.
elem* first_stuck_before(const elem* item, const elem* exclude, u16 soon,
                         const std::unordered_set<u32>* passedOver = nullptr);
