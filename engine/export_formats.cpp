// The export formats' dispatch and the chosen-items writer, both on the
// formats' own row writers.
#include "engine/export_formats.h"
#include "engine/qa_formats.h"
#include "engine/tagged_text.h"

int export_categories(exportFormat format, const char* path, const int* set) {
    switch (format) {
    case EXPORT_TN: return tn_export_tn(path, set);
    case EXPORT_SM: return tn_export_sm(path, set);
    case EXPORT_TAB: return tn_export_tab(path, set);
    case EXPORT_CSV: return tn_export_csv(path, set);
    case EXPORT_FORMAT_COUNT: break;
    }
    return -1;
}

void item_export_writer::write(const char* question, const char* answer, int category) {
    switch (format) {
    case EXPORT_TN:
        if (written == 0 || category != last_category) {
            if (written > 0) fputs("</category>\n\n\n", file);
            write_block_start(file, category);
        }
        write_qa(file, question, answer);
        break;
    case EXPORT_SM: write_sm_item(file, question, answer); break;
    case EXPORT_TAB: write_tab_row(file, question, answer); break;
    case EXPORT_CSV: write_csv_row(file, question, answer); break;
    case EXPORT_FORMAT_COUNT: return;
    }
    last_category = category;
    written++;
}

void item_export_writer::finish() {
    if (format == EXPORT_TN && written > 0) fputs("</category>\n\n", file);
}
