// The exports, written a slice at a time into a whole_file (the one-go
// export is the same slices in a row): whole categories, and chosen items
// through the chosen-items writer; both on the formats' own row writers.
#include "engine/export_formats.h"
#include "engine/categories.h"
#include "engine/file_io.h"
#include "engine/items.h"
#include "engine/qa_formats.h"
#include "engine/tagged_text.h"
#include <optional>
#include <string>
#include <vector>

namespace {

// Records looked at, or items written, in one slice: well under a
// millisecond of items of users' sizes.
const size_t kSliceRecords = 1024;

typedef void (*row_writer)(FILE*, const char*, const char*);

// The writer of one item in a format without category blocks; null for
// the tagged text.
row_writer rows_of(exportFormat format) {
    switch (format) {
    case EXPORT_SM: return write_sm_item;
    case EXPORT_TAB: return write_tab_row;
    case EXPORT_CSV: return write_csv_row;
    default: return nullptr;
    }
}

}  // namespace

export_job::export_job(const char* path, bool replace) : file(path, replace) {}

export_job::~export_job() {}

int export_job::begin() {
    file.drop();
    at = DONE;
    count = 0;
    if (!plan()) return -1;
    const int opened = file.open();
    if (opened < 0) return opened;
    at = WRITING;
    return 0;
}

bool export_job::step() {
    switch (at) {
    case WRITING:
        // A failed write (a full disk) ends the writing: the file is not whole.
        if (write_slice(file.stream()) || ferror(file.stream())) {
            file.close();
            at = SYNCING;
        }
        return true;
    case SYNCING:
        if (!file.synced()) return true;
        at = DONE;
        return false;
    case DONE: break;
    }
    return false;
}

int export_job::finish() {
    while (step()) {
    }
    const int moved = file.commit();
    return moved < 0 ? moved : count;
}

struct category_export::slices {
    exportFormat format;                  // the format written
    bool every_category;                  // no set was given: every item is exported
    std::vector<int> set;                 // the categories chosen, ended by -1
    FILE* file = nullptr;                 // the temporary, for the slice being written
    int count = 0;                        // items written
    bool grouping = false;                // the tagged text's lists are being grouped
    std::vector<char> chosen;             // by category index: the category's items are exported

    // The formats without blocks: the learning items, then the queued ones.
    elem* next_item = nullptr;            // the learning item the next slice looks at first
    elem_queue* next_queued = nullptr;    // the same of the queue, once the learning items are written

    // The tagged text: the lists grouped by category, the blocks in the
    // order of the category tree, and the place in the block being written.
    std::optional<ctgr_bucketing<elem_queue>> queued_grouping;  // while the queue is grouped
    std::optional<ctgr_bucketing<elem>> learning_grouping;      // while the learning items are
    ctgr_buckets<elem_queue> queued;      // the queued items by category
    ctgr_buckets<elem> learning;          // the learning items by category
    std::vector<int> blocks;              // c: the block of category index c opens; ~c: its items, and it closes
    size_t block_at = 0;                  // the entry of blocks being written
    int item_at = 0;                      // the item of that block's category next: its queued ones, then its learning ones
    stick_groups groups;                  // the stick groups open in that block

    slices(exportFormat f, const int* s) : format(f), every_category(!s) {
        for (; s && *s != -1; s++) set.push_back(*s);
        set.push_back(-1);
    }

    // The categories whose items go out, and the blocks of the tagged text:
    // every block on the way down to a chosen category opens, with items
    // only from the chosen categories and those below them.
    void plan() {
        const int n = categories_count;
        const int* chosen_set = every_category ? nullptr : set.data();
        count = 0;
        chosen.assign(n, 0);
        queued_grouping.reset();
        learning_grouping.reset();
        queued = {};
        learning = {};
        if (format != EXPORT_TN) {
            for (int c = 0; c < n; c++) chosen[c] = (char)cat_in_set(chosen_set, c);
            next_item = elem_list;
            next_queued = queue_list;
            grouping = false;
            return;
        }
        std::vector<char> listed(n, 0), ancestor(n, 0);
        for (const int* s = chosen_set; s && *s != -1; s++)
            if (*s >= 0 && *s < n) listed[*s] = 1;
        for (int c = 0; c < n; c++) {
            if (!listed[c]) continue;
            int k = c;
            for (int steps = 0; steps < n; steps++) {
                int p = categories[k]->parent;
                if (p == k || p >= n || ancestor[p]) break;
                ancestor[k = p] = 1;
            }
        }
        blocks.clear();
        cat_tree tree = build_cat_tree();
        for (int root : tree.roots)
            walk_cat_tree(
                tree, root,
                [&](int c) {
                    int p = categories[c]->parent;
                    chosen[c] = every_category || listed[c] || (p != c && p < n && chosen[p]);
                    if (!chosen[c] && !ancestor[c]) return false;
                    blocks.push_back(c);
                    return true;
                },
                [&](int c) { blocks.push_back(~c); });
        queued_grouping.emplace(queue_list, n);
        learning_grouping.emplace(elem_list, n);
        block_at = 0;
        item_at = 0;
        groups = stick_groups();
        grouping = true;
    }

    bool exported(int ctgr) const { return every_category || (ctgr < (int)chosen.size() && chosen[ctgr]); }

    // Groups a slice of the lists; true once both are grouped.
    bool group() {
        if (!queued_grouping->take(kSliceRecords) || !learning_grouping->take(kSliceRecords)) return false;
        queued = queued_grouping->result();
        learning = learning_grouping->result();
        queued_grouping.reset();
        learning_grouping.reset();
        return true;
    }

    // Writes up to `budget` items of the blocks; true once all are written.
    bool write_blocks(size_t budget) {
        for (; block_at < blocks.size(); block_at++) {
            const int b = blocks[block_at];
            if (b >= 0) {
                write_block_start(file, b);
                continue;
            }
            const int c = ~b;
            if (chosen[c]) {
                const int first_queued = queued.first[c], queued_n = queued.first[c + 1] - first_queued;
                const int first_learning = learning.first[c] - queued_n;
                for (; item_at < queued_n + learning.first[c + 1] - learning.first[c]; item_at++, count++) {
                    if (!budget--) return false;
                    if (item_at < queued_n) {
                        const int i = first_queued + item_at;
                        write_queued_item(file, queued.items[i], item_at + 1 < queued_n ? queued.items[i + 1] : nullptr,
                                          &groups);
                    } else {
                        const elem* e = learning.items[first_learning + item_at];
                        write_qa(file, e->q, e->a);
                    }
                }
            }
            fputs("</category>\n\n", file);
            item_at = 0;
            groups = stick_groups();
        }
        return true;
    }

    // Looks at up to `budget` items of the lists, writing those of the
    // chosen categories; true once all are looked at.
    bool write_rows(size_t budget) {
        const row_writer write = rows_of(format);
        return write_rows_of(next_item, budget, write) && write_rows_of(next_queued, budget, write);
    }

    // The same over one list, from `next` on, which it moves along.
    template <class record>
    bool write_rows_of(record*& next, size_t& budget, row_writer write) {
        for (; next; next = next->next) {
            if (!budget--) return false;
            if (exported(next->ctgr)) {
                write(file, next->q, next->a);
                count++;
            }
        }
        return true;
    }
};

category_export::category_export(exportFormat format, const char* path, const int* set, bool replace)
    : export_job(path, replace), state(new slices(format, set)) {}

category_export::~category_export() {}

bool category_export::plan() {
    if (!elem_list && !queue_list) return false;
    state->plan();
    return true;
}

bool category_export::write_slice(FILE* file) {
    slices& s = *state;
    s.file = file;
    bool written = false;
    if (s.grouping)
        s.grouping = !s.group();
    else
        written = s.format == EXPORT_TN ? s.write_blocks(kSliceRecords) : s.write_rows(kSliceRecords);
    count = s.count;
    return written;
}

int export_categories(exportFormat format, const char* path, const int* set) {
    category_export job(format, path, set, false);
    const int begun = job.begin();
    return begun < 0 ? begun : job.finish();
}

// Each format's own name for the export, declared beside its reader.
int tn_export_tn(const char* path, const int* set) { return export_categories(EXPORT_TN, path, set); }
int tn_export_sm(const char* path, const int* set) { return export_categories(EXPORT_SM, path, set); }
int tn_export_tab(const char* path, const int* set) { return export_categories(EXPORT_TAB, path, set); }
int tn_export_csv(const char* path, const int* set) { return export_categories(EXPORT_CSV, path, set); }

void item_export_writer::write(const char* question, const char* answer, int category) {
    if (format == EXPORT_TN) {
        if (written == 0 || category != last_category) {
            if (written > 0) fputs("</category>\n\n\n", file);
            write_block_start(file, category);
        }
        write_qa(file, question, answer);
    } else if (row_writer rows = rows_of(format)) {
        rows(file, question, answer);
    } else {
        return;
    }
    last_category = category;
    written++;
}

void item_export_writer::finish() {
    if (format == EXPORT_TN && written > 0) fputs("</category>\n\n", file);
}

chosen_export::chosen_export(exportFormat format, const char* path, bool replace, const chosen_items& chosen)
    : export_job(path, replace), items(chosen), writer(nullptr, format) {}

bool chosen_export::plan() {
    places = items.gather();
    next = 0;
    writer = item_export_writer(nullptr, writer.format);
    return true;
}

bool chosen_export::write_slice(FILE* file) {
    writer.file = file;
    for (size_t budget = kSliceRecords; next < places && budget; next++, budget--) {
        exported_item item;
        if (items.item(next, &item)) writer.write(item.question, item.answer, item.category);
    }
    const bool written = next == places;
    if (written) writer.finish();
    count = writer.written;
    return written;
}
