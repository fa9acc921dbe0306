// Merging another database folder: its elements.xml (either form) with the
// day numbers brought onto one base, its user_cases.bin appended to ours (and
// to the cases in memory), and its queue.txt appended to the queue.
#include "engine/merge.h"
#include "engine/ann.h"
#include "engine/categories.h"
#include "engine/damaged_files.h"
#include "engine/encoding.h"
#include "engine/file_io.h"
#include "engine/items.h"
#include "engine/le_bytes.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/schedule.h"
#include "engine/tagged_text.h"
#include "engine/xml_format.h"
#include "engine/xml_old_format.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct merged_items {
    int shift;  // days added to every merged item's repetition days
    std::vector<elem*> items;
};

void collect_shifted(elem* e, void* ctx) {
    merged_items* m = static_cast<merged_items*>(ctx);
    e->tmtrpt = (u16)(e->tmtrpt + m->shift);
    e->stmtrpt = (u16)(e->stmtrpt + m->shift);
    m->items.push_back(e);
}

// The day shift D that brings the other database's days onto ours; when the
// other one started earlier, ours moves back to its start instead and D is 0.
int align_day_base(time_t their_start) {
    u16 ours = day_number(0);
    u16 theirs = day_number_from(their_start, 0);
    int shift = (int16_t)(u16)(ours - theirs);
    if (shift >= 0) return shift;
    for (elem* e = elem_list; e; e = e->next) {
        e->tmtrpt = (u16)(e->tmtrpt - shift);
        e->stmtrpt = (u16)(e->stmtrpt - shift);
    }
    set_time_of_start(time_of_start - (time_t)(-shift) * 86400);
    return 0;
}

// The cases written to our file also join the cases in memory, which are what
// a later close writes back; without that the merged cases would be lost.
void add_cases_to_memory(const std::string& bytes) {
    if (!ucases) return;  // the network is not set up yet: it will read the file itself
    const size_t record = 5 * sizeof(float);
    for (size_t at = 0; at + record <= bytes.size(); at += record) {
        ucase c;
        for (int k = 0; k < 5; k++) c.v[k] = le_get_float((const unsigned char*)bytes.data() + at + 4 * k);
        if (!ucase_is_valid(&c)) continue;
        ucase* kept = (ucase*)xmalloc(sizeof(ucase));
        *kept = c;
        add_data_from_file(ucases_count + 1);
        ucases[ucases_count++] = kept;
    }
}

void append_user_cases(const std::string& folder) {
    std::string theirs = folder + "user_cases.bin";
    FILE* in = open_regular_stream(theirs.c_str());
    if (!in) return;
    char* ours = data_dir_path("user_cases.bin");
    FILE* out = fopen(ours, "abe");
    if (out) {
        std::string copied;
        char block[16384];
        size_t got;
        while ((got = fread(block, 1, sizeof block, in)) > 0) {
            if (fwrite(block, 1, got, out) != got) {
                log_error("ERROR: problem writing to %s during merge.\n", ours);
                break;
            }
            copied.append(block, got);
        }
        if (close_written_stream(out, ours, "Cannot close \"%s\"; %s\n") == 0) add_cases_to_memory(copied);
    }
    close_read_stream(in, theirs.c_str());
    free(ours);
}

}  // namespace

int merge_database(const char* folder_arg) {
    std::string folder = folder_arg;
    if (folder.empty() || folder.back() != '/') folder += '/';
    // Merging a folder into itself would double every item and append
    // user_cases.bin to itself without end.
    if (same_path(folder.c_str(), path_to_data_dir)) return MERGE_SAME_FOLDER;

    // The other folder's files are opened only when regular: a pipe of the
    // name would keep the merge waiting for a writer.
    std::string path = folder + "elements.xml";
    FILE* f = open_regular_stream(path.c_str());
    if (!f) return MERGE_NO_DATABASE;
    set_cats_sorted(0);  // categories are about to be added
    xml_header header;
    bool old_form;
    xml_header_result checked = read_checked_xml_header(f, &header, &old_form);
    if (checked != XML_HEADER_OK) {
        if (checked == XML_HEADER_MISSING && old_form)
            log_error("ERROR: fatal error while reading %selements.xml\n", folder.c_str());
        else if (checked == XML_HEADER_MISSING)
            log_error("ERROR error while reading %s, aborting reading it.\n", path.c_str());
        close_read_stream(f, path.c_str());
        return checked == XML_HEADER_NEWER ? MERGE_NEWER_VERSION : old_form ? MERGE_CORRUPTED : MERGE_NO_DATABASE;
    }

    merged_items merged;
    merged.shift = align_day_base(header.time_of_start);
    int end_seen = 0, skipped = 0;
    xml_body_result body = old_form ? read_old_xml_body(f, collect_shifted, &merged, &end_seen, &skipped)
                                    : read_xml_body(f, collect_shifted, &merged, &end_seen, &skipped);
    close_read_stream(f, path.c_str());
    note_skipped_records(path.c_str(), skipped);
    // Every merged item lands after the items of an equal or earlier day, in file order.
    merge_elems_by_day(merged.items);

    if (body != XML_BODY_OK) {
        bool question = body == XML_BODY_BAD_QUESTION || body == XML_BODY_MISSING_QUESTION;
        if (old_form)
            log_error("ERROR: aborting reading %selements.xml\n", folder.c_str());
        else if (question)
            log_error("ERROR: a problem while reading a question in elements.xml - aborting reading.\n");
        else
            log_error("ERROR: a problem while reading an answer in elements.xml - aborting reading.\n");
        return question ? MERGE_BAD_QUESTION : MERGE_BAD_ANSWER;
    }

    append_user_cases(folder);
    text_file queue((folder + "queue.txt").c_str());
    append_queue(queue, 0);
    return MERGE_DONE;
}
