// The import into the queue a part at a time: the format's reader chosen,
// the ids of what it queued kept, and the take-back.
#include "engine/queue_import.h"

#include <cstdint>
#include <cstdio>
#include <unistd.h>

#include "engine/categories.h"
#include "engine/qa_formats.h"
#include "engine/tagged_text.h"

int import_whole(import_reader& reader) {
    while (!reader.step(SIZE_MAX)) {
    }
    return reader.count;
}

queue_import::queue_import(text_file& file, int format, int category)
    : first_id(elq_next_id), end_id(elq_next_id), categories_before(categories_count),
      modified_before(db_modified_time) {
    reader = format == IMPORT_FORMAT_TAGGED ? open_tagged_import(file, category)
                                            : open_qa_import(file, format, category);
    changes_after = get_db_change_count();
}

queue_import::~queue_import() = default;

bool queue_import::step(size_t lines) {
    const bool done = reader->step(lines);
    end_id = elq_next_id;
    changes_after = get_db_change_count();
    return done;
}

namespace {
// The ids of an import's items: [first, end).
struct id_range {
    u32 first, end;
};
bool queued_by_import(const elem_queue* q, void* range) {
    const id_range& r = *static_cast<const id_range*>(range);
    return q->id >= r.first && q->id < r.end;
}
}  // namespace

void queue_import::take_back() {
    const bool alone = get_db_change_count() == changes_after;
    id_range range{first_id, end_id};
    delete_elqs_if(queued_by_import, &range);
    for (const std::string& file : reader->made.files) remove(file.c_str());
    reader->made.files.clear();
    // Innermost first: a folder goes only when empty, as rmdir leaves any other.
    std::vector<std::string>& folders = reader->made.folders;
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) rmdir(folder->c_str());
    folders.clear();
    // Categories created meanwhile by others may hold items: only the
    // import's own, at the table's end, go while nothing else changed.
    if (alone) {
        drop_cats_from(categories_before);
        db_modified_time = modified_before;
    }
    first_id = end_id = elq_next_id;
    changes_after = get_db_change_count();
}
