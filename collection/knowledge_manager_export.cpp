// The knowledge manager's export: whole categories through the stepped
// export when only categories are chosen, else the chosen items written by
// the window in the order it collects them.
#include <cerrno>

#include "collection/export_file.h"
#include "collection/knowledge_manager.h"
#include "engine/categories.h"
#include "engine/export_formats.h"
#include "framework/language.h"
#include "framework/message_box.h"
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
    int error = 0;
    int count = exportInSteps(this, (exportFormat)format, name, set, replace, &error);
    free(set);
    if (count == EXPORT_CANCELLED) return;
    // The exporters' failures are told as such, never as a number of items.
    if (count == -1)
        myMessageBox::information(this, MBOX_OK, langText("Nothing To Export", "Brak elementów"), "%s",
                                  langText("The database holds no items to export.",
                                           "Baza nie zawiera żadnych elementów do eksportu."));
    else if (count == -2)
        myMessageBox::error(this, MBOX_OK, langText("File Exists", "Plik już istnieje"), "%s",
                            langText("File with this filename already exists!", "Plik o tej nazwie już istnieje."));
    else if (count < 0)
        tellCannotCreate(this, error);
    else
        tellExported(this, count, name);
}

void knowledge_manager::exportItems(int format, const FXString& name, const std::vector<FXTreeItem*>& entries) {
    FILE* f = fopen(name.text(), "we");
    if (!f) {
        tellCannotCreate(this, errno);
        return;
    }
    item_export_writer writer(f, (exportFormat)format);
    for (FXTreeItem* e : entries) {
        elem* item = entryItem(e);
        elem_queue* queued = entryQueued(e);
        if (!item && !queued) continue;
        writer.write(item ? item->q : queued->q, item ? item->a : queued->a, item ? item->ctgr : queued->ctgr);
    }
    writer.finish();
    finishExportFile(this, f, writer.written, name);
}

long knowledge_manager::onCmdExport(FXObject*, FXSelector sel, void*) {
    if (!finishFill()) return 1;
    int format = FXSELID(sel) - ID_EXPORT_TN;
    // Whole categories are exported from the lists themselves; their
    // entries are never collected.
    const bool categories = onlyCategoriesSelected();
    std::vector<FXTreeItem*> entries;
    if (!categories) collectSelectedItems(entries);
    FXString name;
    bool replace = false;
    if (!chooseExportFile(this, name, categories ? &replace : nullptr)) return 1;
    if (categories)
        exportCategories(format, name, replace);
    else
        exportItems(format, name, entries);
    return 1;
}
