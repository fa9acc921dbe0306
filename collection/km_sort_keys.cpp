// Sort keys of the knowledge manager's entries and records.
#include "collection/km_sort_keys.h"

#include <algorithm>
#include <cstring>

#include "collection/knowledge_manager.h"
#include "collection/tree_label.h"

void kmSortKeys::addEntry(FXTreeItem* entry) {
    const kmEntry* e = static_cast<const kmEntry*>(entry);
    add(entry, e->kind, e->kind == KM_CATEGORY ? nullptr : entry->getData());
}

void kmSortKeys::addRecord(void* record, kmEntryKind kind) { add(record, kind, record); }

// shown is the record behind a record's entry, null for a category's entry.
void kmSortKeys::add(void* what, kmEntryKind kind, const void* shown) {
    key k{what, 0, 0, kind};
    if (kind == KM_CATEGORY) {
        k.number = (long)(FXival)static_cast<FXTreeItem*>(what)->getData();
    } else if (order == 0) {
        const char* question = kind == KM_ITEM ? static_cast<const elem*>(shown)->q : static_cast<const elem_queue*>(shown)->q;
        const char* label = treeLabel(question);
        const size_t length = strlen(label);
        if (labelBlocks.empty() || blockUsed + length + 1 > blockSize) {
            // A few children's labels take a small block; a large category's, blocks twice as large up to the largest.
            blockSize = labelBlocks.empty() ? kFirstLabelBlock : std::min(kLabelBlock, 2 * blockSize);
            labelBlocks.emplace_back(new char[blockSize]);
            blockUsed = 0;
        }
        k.text = (unsigned)((labelBlocks.size() - 1) << kBlockBits | blockUsed);
        unsigned long start = 0;
        for (size_t i = 0; i < sizeof start; i++) start = start << 8 | (i < length ? (unsigned char)label[i] : 0);
        k.number = (long)start;
        memcpy(labelBlocks.back().get() + blockUsed, label, length + 1);
        blockUsed += length + 1;
    } else if (kind == KM_ITEM) {
        const elem* item = static_cast<const elem*>(shown);
        k.number = order == 1 ? (long)item->tmtrpt : (long)item->id;
    }
    keys.push_back(k);
}

const char* kmSortKeys::labelOf(size_t i) const {
    return order == 0 && keys[i].kind != KM_CATEGORY ? keyOrder().label(keys[i].text) : nullptr;
}

bool kmSortKeys::before::operator()(const key& a, const key& b) const {
    bool ca = a.kind == KM_CATEGORY, cb = b.kind == KM_CATEGORY;
    if (ca || cb) return ca && cb ? a.number < b.number : ca;
    if (!byLabel) return a.number < b.number;
    // Labels differing in their first bytes are told apart without reading
    // them, which a large category's sort would do scattered over memory.
    if (a.number != b.number) return (unsigned long)a.number < (unsigned long)b.number;
    return strcmp(label(a.text), label(b.text)) < 0;
}

void kmSortKeys::sort() { std::stable_sort(keys.begin(), keys.end(), keyOrder()); }

bool kmSortKeys::sortSlice() {
    before less = keyOrder();
    return slices.step(keys.begin(), keys.end(), less);
}
