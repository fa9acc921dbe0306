// Merging another database folder: its elements.xml (either form) read with
// its categories noted, the day numbers brought onto one base, its items
// joined by day, its queue.txt appended to the queue, and its user_cases.bin
// appended to ours (and to the cases in memory); a part at a time, with the
// take-back of what joined.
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
#include "engine/qa_formats.h"
#include "engine/queue_import.h"
#include "engine/schedule.h"
#include "engine/xml_format.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The categories of the file read, found or added here only when its items
// join: an entry per category element (and per category line of the older
// form) in file order, an item's category name of the older form noted
// once. Items and inner categories carry an entry's number, from 1; items
// outside every category carry 0, which stays index 0.
class staged_categories : public xml_categories {
public:
    int category(const xml_category& c) override {
        bool given = false;
        for (int a = 0; a < 4; a++) given = given || c.colours[a] || c.texts[a];
        const std::string key = std::to_string(c.parent) + '\n' + c.name;
        auto first = first_.find(key);
        // The same name under the same parent finds the same category again.
        if (first != first_.end() && !given) return first->second;
        entry e;
        e.name = c.name;
        e.parent = c.parent;
        for (int a = 0; a < 4; a++) {
            e.colours[a] = c.colours[a];
            e.given[a] = c.texts[a] != nullptr;
            if (c.texts[a]) e.texts[a] = c.texts[a];
        }
        entries_.push_back(e);
        const int number = first != first_.end() ? first->second : (int)entries_.size();
        entries_.back().number = number;
        if (first == first_.end()) first_[key] = number;
        return number;
    }
    void need_one() override { needed_ = true; }

    // The colours, fonts and images of a category before the merge gave it
    // others.
    struct look {
        int index;
        u32 colours[4];
        char* texts[4];  // copies, or null
    };
    // Finds or adds every category here, in file order, as the open's reader
    // would, noting the looks of those already here that change;
    // index[number] is the category of an entry's number.
    void join(std::vector<int>& index, int existing, std::vector<look>& looks) {
        if (needed_ && categories_count == 0) create_root_cat();
        index.assign(entries_.size() + 1, 0);
        std::vector<char> noted((size_t)existing, 0);
        xml_category_table table;
        for (const entry& e : entries_) {
            xml_category c{e.name.c_str(), e.parent <= 0 ? -1 : index[(size_t)e.parent], {0, 0, 0, 0},
                           {nullptr, nullptr, nullptr, nullptr}};
            const int found = find_or_add_cat_checked(c.name, c.parent);
            if (found < existing && !noted[(size_t)found]) {
                noted[(size_t)found] = 1;
                const ::category* k = categories[found];
                looks.push_back({found,
                                 {k->qbgclr, k->abgclr, k->qfntclr, k->afntclr},
                                 {copy(k->qfont), copy(k->afont), copy(k->qimg), copy(k->aimg)}});
            }
            for (int a = 0; a < 4; a++) {
                c.colours[a] = e.colours[a];
                if (e.given[a]) c.texts[a] = e.texts[a].c_str();
            }
            index[(size_t)e.number] = table.category(c);
        }
    }

private:
    struct entry {
        std::string name;
        int parent;        // the enclosing entry's number, -1 for a root
        int number;        // the entry's number, or that of the first entry of its name and parent
        u32 colours[4];    // given colours; 0 where not given
        bool given[4];     // which texts were given
        std::string texts[4];
    };
    static char* copy(const char* text) { return text ? xstrdup(text) : nullptr; }

    std::vector<entry> entries_;           // in file order
    std::map<std::string, int> first_;     // (parent, name) -> the number of its first entry
    bool needed_ = false;                  // an item was met
};

// Takes an item the file holds, unlinked, for the join.
void keep_item(elem* e, void* ctx) { static_cast<std::vector<elem*>*>(ctx)->push_back(e); }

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

// Appends the other folder's cases, read before, to our file, which is
// written anew through its temporary so that a kill or a full disk leaves it
// as it was rather than with part of a case at its end; the cases join
// those in memory once the file holds them.
void append_user_cases(const std::string& theirs) {
    if (append_to_user_cases_file(theirs) == 0) {
        add_cases_to_memory(theirs);
        return;
    }
    char* ours = data_dir_path("user_cases.bin");
    log_error("ERROR: problem writing to %s during merge.\n", ours);
    free(ours);
}

// Bytes of the other folder's user_cases.bin read in a part per line asked.
const size_t kCaseBytesPerLine = 64;

enum stage {
    OPENING,        // the folder and the header of its elements.xml to check
    READING,        // the body of its elements.xml
    READING_CASES,  // its user_cases.bin
    JOINING,        // the categories, then the day base
    ORDERING,       // the items read, brought onto the day base, put in order by day
    LINKING,        // the items joining the list
    QUEUEING,       // its queue.txt joining the queue
    ENDING,         // the training cases, the last part
    ENDED,          // the result is known
};

}  // namespace

struct folder_merge::state {
    std::string folder;                     // the other folder, ending in '/'
    std::string path;                       // its elements.xml
    stage at = OPENING;
    int result = MERGE_GOES_ON;             // the result once known
    FILE* f = nullptr;                      // elements.xml while it is read
    bool old_form = false;                  // it is of the older form
    time_t their_start = 0;                 // the other database's start (Unix seconds)
    staged_categories cats;                 // its categories, noted as read
    std::unique_ptr<xml_body_reader> body;  // the reader of its body
    xml_body_result body_result = XML_BODY_OK;
    std::vector<elem*> items;               // its items, read; put in order by day; the first `linked` joined
    std::vector<u32> linked_ids;            // the ids of those joined, as they joined
    size_t counted = 0;                     // items counted or placed by day so far
    std::vector<size_t> day_start;          // while ordering: where each day's items go
    std::vector<elem*> ordered;             // the items as they are put in order
    size_t linked = 0;
    FILE* cases_in = nullptr;               // its user_cases.bin while it is read
    bool has_cases = false;                 // it has one
    std::string cases;                      // what it holds
    std::unique_ptr<text_file> queue_file;  // its queue.txt, opened once its turn comes
    std::unique_ptr<queue_import> queue;    // that file joining the queue
    // What the join changed, for the take-back.
    std::vector<int> cat_index;                        // the category of each noted category's number
    std::vector<staged_categories::look> looks;        // the categories here before whose look changed
    int categories_before = 0;              // categories here before the join
    time_t modified_before = 0;             // the change time before the join
    time_t start_before = 0;                // this database's start before the join
    int our_shift = 0;                      // days this database's items moved on for the other's earlier start
    int their_shift = 0;                    // days the other's items move on
    unsigned long changes_after = 0;        // the change count after the merge's last part
    bool others_changed = false;            // the database changed between two parts of the join

    ~state() {
        if (f) close_read_stream(f, path.c_str());
        if (cases_in) close_read_stream(cases_in, (folder + "user_cases.bin").c_str());
        body.reset();
        // Those not joined are the merge's own (ordered holds the same ones).
        for (size_t i = linked; i < items.size(); i++) free_elem_record(items[i]);
        drop_looks();
    }
    void drop_looks() {
        for (staged_categories::look& l : looks)
            for (char* t : l.texts) free(t);
        looks.clear();
    }

    int end(int code) {
        result = code;
        at = ENDED;
        return code;
    }
    void open();
    bool read(size_t lines);
    bool read_cases(size_t lines);
    void join();
    bool order(size_t records);
    bool link(size_t records);
};

void folder_merge::state::open() {
    // Merging a folder into itself would double every item and append
    // user_cases.bin to itself without end.
    if (same_path(folder.c_str(), path_to_data_dir)) {
        end(MERGE_SAME_FOLDER);
        return;
    }
    // The other folder's files are opened only when regular: a pipe of the
    // name would keep the merge waiting for a writer.
    path = folder + "elements.xml";
    f = open_regular_stream(path.c_str());
    if (!f) {
        end(MERGE_NO_DATABASE);
        return;
    }
    xml_header header;
    xml_header_result checked = read_checked_xml_header(f, &header, &old_form);
    if (checked != XML_HEADER_OK) {
        if (checked == XML_HEADER_MISSING && old_form)
            log_error("ERROR: fatal error while reading %selements.xml\n", folder.c_str());
        else if (checked == XML_HEADER_MISSING)
            log_error("ERROR error while reading %s, aborting reading it.\n", path.c_str());
        close_read_stream(f, path.c_str());
        f = nullptr;
        end(checked == XML_HEADER_NEWER ? MERGE_NEWER_VERSION : old_form ? MERGE_CORRUPTED : MERGE_NO_DATABASE);
        return;
    }
    their_start = header.time_of_start;
    body = open_xml_body(f, old_form, keep_item, &items, cats);
    at = READING;
}

bool folder_merge::state::read(size_t lines) {
    if (!body->step(lines)) return false;
    body_result = body->result;
    const int skipped = body->skipped;
    body.reset();
    close_read_stream(f, path.c_str());
    f = nullptr;
    note_skipped_records(path.c_str(), skipped);
    if (body_result != XML_BODY_OK) {
        const bool question = body_result == XML_BODY_BAD_QUESTION || body_result == XML_BODY_MISSING_QUESTION;
        if (old_form)
            log_error("ERROR: aborting reading %selements.xml\n", folder.c_str());
        else if (question)
            log_error("ERROR: a problem while reading a question in elements.xml - aborting reading.\n");
        else
            log_error("ERROR: a problem while reading an answer in elements.xml - aborting reading.\n");
        // What was read before the failure joins all the same.
        at = JOINING;
        return true;
    }
    cases_in = open_regular_stream((folder + "user_cases.bin").c_str());
    has_cases = cases_in != nullptr;
    at = has_cases ? READING_CASES : JOINING;
    return true;
}

bool folder_merge::state::read_cases(size_t lines) {
    const size_t want = lines > SIZE_MAX / kCaseBytesPerLine ? SIZE_MAX : lines * kCaseBytesPerLine;
    char block[16384];
    for (size_t got = 0; got < want;) {
        const size_t n = fread(block, 1, std::min(sizeof block, want - got), cases_in);
        cases.append(block, n);
        got += n;
        if (n == 0) {
            close_read_stream(cases_in, (folder + "user_cases.bin").c_str());
            cases_in = nullptr;
            at = JOINING;
            return true;
        }
    }
    return false;
}

// The categories join, and the day base is the earlier of the two starts,
// in whole days measured from this database's start: when the other one
// started earlier, this one's items move on by the days between and its
// start moves back to the other's.
void folder_merge::state::join() {
    categories_before = categories_count;
    modified_before = db_modified_time;
    start_before = time_of_start;
    set_cats_sorted(0);  // categories are about to be added
    cats.join(cat_index, categories_before, looks);
    const u16 ours = day_number(0);
    const u16 theirs = day_number_from(their_start, 0);
    const int shift = (int16_t)(u16)(ours - theirs);
    if (shift < 0) {
        our_shift = -shift;
        shift_elem_days(our_shift);
        set_time_of_start(time_of_start - (time_t)our_shift * 86400);
    }
    their_shift = std::max(shift, 0);
    day_start.assign(65537, 0);
    ordered.assign(items.size(), nullptr);
    counted = 0;
    at = ORDERING;
}

// The items read, a part at a time: each gets its category here and the
// day shift, and is counted by day; then each is placed by day, those of a
// day in file order, so that joined one after another each lands after
// every item due on its day or earlier, as the file's order among equals.
bool folder_merge::state::order(size_t records) {
    const size_t n = items.size();
    for (size_t done = 0; done < records && counted < 2 * n; done++, counted++) {
        if (counted < n) {
            elem* e = items[counted];
            e->ctgr = (u16)cat_index[e->ctgr < cat_index.size() ? e->ctgr : 0];
            e->tmtrpt = (u16)(e->tmtrpt + their_shift);
            e->stmtrpt = (u16)(e->stmtrpt + their_shift);
            day_start[(size_t)e->tmtrpt + 1]++;
            if (counted + 1 == n)
                for (size_t d = 1; d < day_start.size(); d++) day_start[d] += day_start[d - 1];
        } else {
            elem* e = items[counted - n];
            ordered[day_start[e->tmtrpt]++] = e;
        }
    }
    if (counted < 2 * n) return false;
    items.swap(ordered);
    std::vector<elem*>().swap(ordered);
    std::vector<size_t>().swap(day_start);
    at = LINKING;
    return true;
}

bool folder_merge::state::link(size_t records) {
    for (size_t done = 0; done < records && linked < items.size(); done++) {
        linked_ids.push_back(items[linked]->id);
        add_new_elem(items[linked++]);
    }
    if (linked < items.size()) return false;
    // The list's cursor, used by one placement for the next, is left unset.
    insert_elem_sorted(nullptr);
    if (body_result != XML_BODY_OK) {
        const bool question = body_result == XML_BODY_BAD_QUESTION || body_result == XML_BODY_MISSING_QUESTION;
        end(question ? MERGE_BAD_QUESTION : MERGE_BAD_ANSWER);
        return true;
    }
    at = QUEUEING;
    return true;
}

folder_merge::folder_merge(const char* folder) : s(new state) {
    s->folder = folder;
    if (s->folder.empty() || s->folder.back() != '/') s->folder += '/';
}

folder_merge::~folder_merge() = default;

bool folder_merge::joining() const { return s->at >= JOINING && s->at < ENDED; }

int folder_merge::step(size_t amount) {
    if (amount == 0) amount = 1;
    if (s->at > JOINING && get_db_change_count() != s->changes_after) s->others_changed = true;
    switch (s->at) {
    case OPENING: s->open(); break;
    case READING: s->read(amount); break;
    case READING_CASES: s->read_cases(amount); break;
    case JOINING: s->join(); break;
    case ORDERING: s->order(amount); break;
    case LINKING: s->link(amount); break;
    case QUEUEING:
        if (!s->queue) {
            s->queue_file.reset(new text_file((s->folder + "queue.txt").c_str()));
            s->queue.reset(new queue_import(*s->queue_file, IMPORT_FORMAT_TAGGED, 0));
        }
        if (s->queue->step(amount)) s->at = ENDING;
        break;
    case ENDING:
        if (s->has_cases) append_user_cases(s->cases);
        s->drop_looks();
        s->end(MERGE_DONE);
        break;
    case ENDED: break;
    }
    s->changes_after = get_db_change_count();
    return s->result;
}

void folder_merge::take_back() {
    state& m = *s;
    if (m.at <= JOINING || m.at == ENDED) {
        m.end(m.result == MERGE_GOES_ON ? MERGE_DONE : m.result);
        return;
    }
    // Whether nothing but the merge changed the database since its join began.
    const bool alone = !m.others_changed && get_db_change_count() == m.changes_after;
    if (m.queue) m.queue->take_back();
    if (m.linked) {
        const std::vector<elem*> joined(m.items.begin(), m.items.begin() + (long)m.linked);
        m.items.erase(m.items.begin(), m.items.begin() + (long)m.linked);
        m.linked = 0;
        if (alone) {
            for (elem* e : joined) delete_elem(e);
        } else {
            // Others may have deleted some meanwhile, and their records be
            // freed: only those still in the list, with the ids they joined
            // with, go.
            std::unordered_map<const elem*, u32> ids;
            for (size_t i = 0; i < joined.size(); i++) ids[joined[i]] = m.linked_ids[i];
            delete_elems_if(
                [](const elem* e, void* w) {
                    const auto& joinedIds = *static_cast<std::unordered_map<const elem*, u32>*>(w);
                    auto found = joinedIds.find(e);
                    return found != joinedIds.end() && found->second == e->id;
                },
                &ids);
        }
        m.linked_ids.clear();
    }
    if (m.our_shift) {
        shift_elem_days(-m.our_shift);
        set_time_of_start(m.start_before);
    }
    // Categories made or changed meanwhile by others may hold items: the
    // merge's own go back only while nothing else changed.
    if (alone) {
        for (staged_categories::look& l : m.looks) {
            category* k = categories[l.index];
            u32* colours[] = {&k->qbgclr, &k->abgclr, &k->qfntclr, &k->afntclr};
            char** texts[] = {&k->qfont, &k->afont, &k->qimg, &k->aimg};
            for (int a = 0; a < 4; a++) {
                *colours[a] = l.colours[a];
                free(*texts[a]);
                *texts[a] = l.texts[a];
                l.texts[a] = nullptr;
            }
        }
        drop_cats_from(m.categories_before);
        db_modified_time = m.modified_before;
    }
    m.drop_looks();
    m.end(MERGE_DONE);
}

int merge_database(const char* folder) {
    folder_merge merge(folder);
    int result;
    while ((result = merge.step(SIZE_MAX)) == MERGE_GOES_ON) {
    }
    return result;
}
