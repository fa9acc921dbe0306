// The knowledge manager's export, in steps: whole categories when only
// categories are chosen, else the chosen items in the order the window
// collects them.
#include "collection/export_file.h"
#include "collection/knowledge_manager.h"
#include "engine/categories.h"
#include "engine/export_formats.h"
#include "engine/items.h"
#include "framework/stepped_export.h"

int* knowledge_manager::selectedCategorySet() {
    std::vector<int> indices;
    for (FXTreeItem* e : inTreeOrder(tree, selectedEntries))
        if (isCategoryEntry(e)) indices.push_back(cat_index_by_id((u16)entryCategoryId(e)));
    int* set = (int*)malloc((indices.size() + 1) * sizeof(int));
    for (size_t i = 0; i < indices.size(); i++) set[i] = indices[i];
    set[indices.size()] = -1;
    return set;
}

void knowledge_manager::exportCategories(int format, const FXString& name, bool replace) {
    int* set = selectedCategorySet();
    category_export job((exportFormat)format, name.text(), set, replace);
    int error = 0;
    const int result = exportInSteps(this, job, &error);
    free(set);
    tellExportOutcome(this, result, error, name);
}

void knowledge_manager::exportItems(int format, const FXString& name, bool replace,
                                    std::vector<FXTreeItem*>& entries, unsigned long collected) {
    // The entries collected for the command serve while the database is as
    // it was then; after a change they are collected again, as some may be
    // gone.
    chosen_items items;
    items.gather = [this, &entries, collected]() mutable {
        if (get_db_change_count() != collected) {
            collectSelectedItems(entries, false);
            collected = get_db_change_count();
        }
        return entries.size();
    };
    items.item = [&entries](size_t place, exported_item* out) {
        const FXTreeItem* e = entries[place];
        if (const elem* item = entryItem(e))
            *out = {item->q, item->a, item->ctgr};
        else if (const elem_queue* queued = entryQueued(e))
            *out = {queued->q, queued->a, queued->ctgr};
        else
            return false;
        return true;
    };
    exportChosenItems(this, (exportFormat)format, name, replace, items);
}

long knowledge_manager::onCmdExport(FXObject*, FXSelector sel, void*) {
    if (!finishFill()) return 1;
    int format = FXSELID(sel) - ID_EXPORT_TN;
    // Whole categories are exported from the lists themselves; their
    // entries are never collected.
    const bool categories = onlyCategoriesSelected();
    std::vector<FXTreeItem*> entries;
    if (!categories && !collectSelectedItems(entries)) return 1;
    const unsigned long collected = get_db_change_count();
    FXString name;
    bool replace = false;
    if (!chooseExportFile(this, name, &replace)) return 1;
    if (categories)
        exportCategories(format, name, replace);
    else
        exportItems(format, name, replace, entries, collected);
    return 1;
}
