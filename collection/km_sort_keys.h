// The knowledge manager's three sort orders over entries and over records
// still without one: categories first, ascending by id, in every order;
// then records by label (byte-wise), by day of next review or by time of
// adding (queued items before learning items, keeping their order). Keys
// are taken once, so that a sort builds each label once.
#pragma once
#include <fx.h>

#include <memory>
#include <vector>

#include "engine/items.h"
#include "framework/sliced_sort.h"

enum kmEntryKind : unsigned char;

class kmSortKeys {
public:
    // `slice` records are sorted or merged at a time by sortSlice.
    explicit kmSortKeys(int order = 0, size_t slice = kSortSlice) : order(order), slices(slice) {}
    // Adds an entry of the tree.
    void addEntry(FXTreeItem* entry);
    // Adds a record without its entry.
    void addRecord(void* record, kmEntryKind kind);
    // Sorts what was added; equals keep the order they were added in.
    void sort();
    // The same sort a slice of records at a time, for work done in steps:
    // true while more is left after the slice done, false once sorted.
    bool sortSlice();
    // The records a slice sorts or merges unless told otherwise: a few
    // milliseconds' work.
    static constexpr size_t kSortSlice = 4096;
    size_t size() const { return keys.size(); }
    // The i-th entry or record added, after a sort the i-th in order.
    void* operator[](size_t i) const { return keys[i].what; }
    kmEntryKind kindOf(size_t i) const { return keys[i].kind; }
    // The label of the i-th, as the tree shows it, in alphabetical order;
    // null in the others and for a category.
    const char* labelOf(size_t i) const;

private:
    struct key {
        void* what;         // the entry, or the record
        long number;        // a category's id, or a record's day of next review or time of adding (0 for a queued item), or the first eight bytes of its label read as one unsigned number (alphabetical order)
        unsigned text;      // where its label starts: the block's index above kBlockBits, the place in it below (alphabetical order)
        kmEntryKind kind;   // what it shows
    };
    // The order of two keys.
    struct before {
        const std::unique_ptr<char[]>* blocks;  // the labels' blocks
        bool byLabel;                           // alphabetical order
        bool operator()(const key& a, const key& b) const;
        // The label a key's `text` names.
        const char* label(unsigned text) const { return blocks[text >> kBlockBits].get() + (text & (kLabelBlock - 1)); }
    };
    void add(void* what, kmEntryKind kind, const void* shown);
    before keyOrder() const { return {labelBlocks.data(), order == 0}; }

    // Bytes of the largest block of labels, and the bits of a place in
    // one; bytes of the first (a label is a few hundred at most).
    static constexpr unsigned kBlockBits = 20;
    static constexpr size_t kLabelBlock = size_t(1) << kBlockBits;
    static constexpr size_t kFirstLabelBlock = 4096;

    int order;               // the sort order: 0 alphabetical, 1 by next review, 2 by time of adding
    std::vector<key> keys;   // in the order added, then sorted
    // The labels of the records, each ended by a zero (alphabetical order),
    // in blocks that stay where they are as more come: one block grown
    // whole would copy, and the system clear, megabytes at once.
    std::vector<std::unique_ptr<char[]>> labelBlocks;
    size_t blockSize = 0;    // the bytes of the last block
    size_t blockUsed = 0;    // those of them in use
    slicedStableSort<key> slices;  // the sort in slices, where sortSlice left it
};
