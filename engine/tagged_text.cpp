// The tagged text format: writers of queue.txt and of the export, and the
// line reader that appends such a file to the queue, stick groups and media
// included. Stick groups never reach past the category block they open in.
#include "engine/tagged_text.h"
#include "engine/categories.h"
#include "engine/damaged_files.h"
#include "engine/file_io.h"
#include "engine/log.h"
#include "engine/paths.h"
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define MAX_TEXT 8191
#define LINE_PIECE 8192

static const char QUEUE_HEADER[] =
    "queue.txt\n"
    "Here are items (if any) that are waiting for introduction into learning process.\n"
    "Lines that don't begin with <q>, <a> or <category\n"
    "are ignored (unless a tag is already opened).\n"
    "Tessavoran DELETES element taken from this file (so it goes to the learning process only once).\n"
    "Format:\n"
    "\t<q>Question?</q>\n"
    "\t<a>An answer!</a>\n"
    "\n"
    "\t<q>questions\n"
    "\tand answers</q>\n"
    "\t<a>can\n"
    "\tbe\n"
    "\tmulti-line</q>\n"
    "\n"
    "\t<category name=\"blah\">\n"
    "\titem(s) here\n"
    "\t</category>\n"
    "\n"
    "Items without category go into default category (i.e. the first category that is listed in any dialog with categories).\n"
    "This file should be saved using UTF-8 encoding.\n"
    "\n";

// ---- writing ----

void write_qa(FILE* f, const char* q, const char* a) {
    fputs("<q>", f);
    fputs(q ? q : "", f);
    fputs("</q>\n<a>", f);
    fputs(a ? a : "", f);
    fputs("</a>\n\n", f);
}

// One category's queued items in queue order; an item stuck to the item
// written right after it opens (or continues) a stick group.
static void write_cat_queue_items(const ctgr_buckets<elem_queue>& b, int c, FILE* f, int* count) {
    bool hard = false, soft = false;
    for (int i = b.first[c]; i < b.first[c + 1]; i++) {
        const elem_queue* p = b.items[i];
        const elem_queue* s = i + 1 < b.first[c + 1] ? b.items[i + 1] : nullptr;
        bool h_next = p->hstick && s && s->id == p->hstick;
        bool s_next = p->sstick && s && s->id == p->sstick;
        if (!hard && h_next) {
            fputs("<hs>\n\n", f);
            hard = true;
        }
        if (!soft && s_next) {
            fputs("<ss>\n\n", f);
            soft = true;
        }
        if (p->hstick && !h_next) fprintf(f, "<hstick=%lu>\n", (unsigned long)p->hstick);
        else if (p->sstick && !s_next) fprintf(f, "<sstick=%lu>\n", (unsigned long)p->sstick);
        write_qa(f, p->q, p->a);
        if (hard && !p->hstick) {
            fputs("</hs>\n\n", f);
            hard = false;
        }
        if (soft && !p->sstick) {
            fputs("</ss>\n\n", f);
            soft = false;
        }
        ++*count;
    }
}

void write_block_start(FILE* f, int c) {
    const category* cat = get_cat(c);
    fprintf(f, "<category name=\"%s\">\n\n", cat && cat->name ? cat->name : "");
}

int write_queue_file(const char* tmp) {
    FILE* f = open_io_stream(tmp, "w");
    if (!f) {
        log_error("ERROR: can't open queue.txt file for writing.\n");
        return 1;
    }
    fputs(QUEUE_HEADER, f);
    if (queue_list && categories_count == 0) create_root_cat();
    int n = categories_count;
    for (elem_queue* q = queue_list; q; q = q->next)
        if (q->ctgr >= n) {
            log_error("Element in queue has invalid category, moving it to first main category (elq->ctgr=%d, "
                      "Categories=%d)\n",
                      q->ctgr, n);
            q->ctgr = 0;
        }
    ctgr_buckets<elem_queue> b = bucket_by_ctgr(queue_list, n);
    cat_tree tree = build_cat_tree();
    std::vector<int> subtree(n, 0);
    for (int root : tree.roots)
        walk_cat_tree(
            tree, root, [](int) { return true; },
            [&](int c) {
                subtree[c] += b.first[c + 1] - b.first[c];
                int p = categories[c]->parent;
                if (p != c && p < n) subtree[p] += subtree[c];
            });
    int count = 0;
    for (int root : tree.roots)
        walk_cat_tree(
            tree, root,
            [&](int c) {
                if (subtree[c] < 1) return false;
                write_block_start(f, c);
                return true;
            },
            [&](int c) {
                write_cat_queue_items(b, c, f, &count);
                fputs("</category>\n\n", f);
            });
    if (close_written_stream(f, tmp, "Cannot close \"%s\"; %s\n")) {
        remove(tmp);
        return 1;
    }
    return 0;
}

int save_queue() {
    std::string tmp = std::string(path_to_data_dir) + "queue.tmp";
    std::string dst = std::string(path_to_data_dir) + "queue.txt";
    if (write_queue_file(tmp.c_str())) return 1;
    if (rename(tmp.c_str(), dst.c_str()) != 0) {
        log_error("save_queue(): ERROR: cannot rename \"%s\" to \"%s\"; %s\n", tmp.c_str(), dst.c_str(),
                  strerror(errno));
        return 1;
    }
    return 0;
}

int tn_export_tn(const char* path, const int* set) {
    if (!elem_list && !queue_list) return -1;
    int failure;
    FILE* f = create_export_file(path, &failure);
    if (!f) return failure;
    int n = categories_count;
    std::vector<char> listed(n, 0), ancestor(n, 0), whole(n, 0);
    for (const int* s = set; s && *s != -1; s++)
        if (*s >= 0 && *s < n) listed[*s] = 1;
    // Proper ancestors of listed categories get their block without their own items.
    for (int c = 0; c < n; c++) {
        if (!listed[c]) continue;
        int k = c;
        for (int steps = 0; steps < n; steps++) {
            int p = categories[k]->parent;
            if (p == k || p >= n || ancestor[p]) break;
            ancestor[k = p] = 1;
        }
    }
    ctgr_buckets<elem_queue> queued = bucket_by_ctgr(queue_list, n);
    ctgr_buckets<elem> learning = bucket_by_ctgr(elem_list, n);
    cat_tree tree = build_cat_tree();
    int count = 0;
    for (int root : tree.roots)
        walk_cat_tree(
            tree, root,
            [&](int c) {
                int p = categories[c]->parent;
                whole[c] = !set || listed[c] || (p != c && p < n && whole[p]);
                if (!whole[c] && !ancestor[c]) return false;
                write_block_start(f, c);
                return true;
            },
            [&](int c) {
                if (whole[c]) {
                    write_cat_queue_items(queued, c, f, &count);
                    for (int i = learning.first[c]; i < learning.first[c + 1]; i++, count++)
                        write_qa(f, learning.items[i]->q, learning.items[i]->a);
                }
                fputs("</category>\n\n", f);
            });
    return finish_export_file(f, path, count);
}

// ---- media ----

// The text between the first open tag and the next close tag, or "".
static std::string extract_tag_content(const char* text, const char* open, const char* close) {
    const char* s = text ? strstr(text, open) : nullptr;
    if (!s) return "";
    s += strlen(open);
    const char* e = strstr(s, close);
    return e ? std::string(s, e) : "";
}

static void copy_one(const std::string& name, const char* folder) {
    if (name.empty() || name[0] == '/') return;
    char* dst = safe_join(path_to_data_dir, name.c_str());
    char* src = dst ? safe_join(folder, name.c_str()) : nullptr;
    if (src && !file_exists(dst) && file_exists(src)) {
        create_dirs_for_fname(dst);
        FILE* out = fopen(dst, "wb");
        FILE* in = out ? fopen(src, "rb") : nullptr;
        if (!out) {
            log_error("%s(), cannot open dstFileName(%s)\n", "copy_file", dst);
        } else if (!in) {
            log_error("%s(), cannot open srcFileName(%s)\n", "copy_file", src);
            fclose(out);
            remove(dst);
        } else {
            char block[1024];
            size_t n;
            while ((n = fread(block, 1, sizeof block, in)) > 0 && fwrite(block, 1, n, out) == n) {
            }
            bool failed = ferror(in) || ferror(out);
            fclose(in);
            if (fclose(out) != 0 || failed) {
                log_error("Cannot close \"%s\"; %s\n", dst, strerror(errno ? errno : EIO));
                remove(dst);
            }
        }
    }
    free(src);
    free(dst);
}

void copy_file(const char* question, const char* answer, const char* folder) {
    for (const char* text : {question, answer}) {
        copy_one(extract_tag_content(text, "<img>", "</img>"), folder);
        copy_one(extract_tag_content(text, "<snd>", "</snd>"), folder);
    }
}

// ---- reading ----

const char* find_answer_end(const char* line) {
    bool in_link = false;
    for (const char* p = strchr(line, '<'); p; p = strchr(p + 1, '<')) {
        if (strncmp(p, "<a href=", 8) == 0) {
            in_link = true;
        } else if (strncmp(p, "</a>", 4) == 0) {
            if (!in_link) return p;
            in_link = false;
        }
    }
    return nullptr;
}

u32 parse_stick_id(const char* text) {
    while (*text == ' ' || *text == '\t') text++;
    unsigned long long v = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        v = v * 10 + (*text - '0');
        if (v > 0xFFFFFFFFull) return 0;
    }
    return (u32)v;
}

namespace {
// Appends text, keeping the whole within one byte over the item text limit,
// the byte that tells finish_text the text was cut. A line that a text runs
// on past loses its carriage returns (its line end in a CR-LF file); the text
// before a closing tag stands as it is.
void append_capped(std::string& acc, const char* s, size_t n, bool drop_cr) {
    const char* end = s + n;
    // A run up to the next carriage return to drop goes in at once.
    while (s < end && acc.size() <= MAX_TEXT) {
        const char* cr = drop_cr ? (const char*)memchr(s, '\r', end - s) : nullptr;
        const char* run_end = cr ? cr : end;
        acc.append(s, std::min((size_t)(run_end - s), MAX_TEXT + 1 - acc.size()));
        s = cr ? cr + 1 : end;
    }
}

char* finish_text(std::string& acc) {
    if (acc.size() > MAX_TEXT) {
        acc.resize(MAX_TEXT);
        count_cut_text();
    }
    char* t = xstrdup(acc.c_str());
    acc.clear();
    return t;
}

struct pending_item {
    std::string q, a;
    char* question = nullptr;
    u32 hstick = 0, sstick = 0;
};

bool starts(const char* s, const char* tag) { return strncmp(s, tag, strlen(tag)) == 0; }
}  // namespace

int append_queue(const char* path, int category) { return append_queue_checked(path, category, nullptr); }

int append_queue_checked(const char* path, int category, int* unreadable) {
    FILE* f = open_io_stream(path, "r");
    if (!f) {
        if (unreadable) *unreadable = errno != ENOENT;
        return 0;
    }
    const char* slash = strrchr(path, '/');
    std::string folder = slash ? std::string(path, slash + 1) : std::string("./");
    bool copy_media = path_to_data_dir[0] && folder != path_to_data_dir;

    elem_queue* last = nullptr;
    bool last_hard_from_group = false, last_soft_from_group = false;

    std::vector<int> blocks;
    cat_name_index names;
    bool hard = false, soft = false;
    int state = 0, appended = 0, skipped = 0;
    pending_item r;
    // A group still open where its block ends (or the file does) would stick
    // its last item to whatever comes next: that partner is dropped.
    auto end_groups = [&] {
        if (hard && last && last_hard_from_group) last->hstick = 0;
        if (soft && last && last_soft_from_group) last->sstick = 0;
        hard = soft = false;
    };
    std::vector<char> buf(LINE_PIECE);
    bool first_line = true;
    int n;
    while ((n = read_line(f, buf.data(), LINE_PIECE)) > 0) {
        const char* line = buf.data();
        if (first_line && starts(line, "\xEF\xBB\xBF")) line += 3, n -= 3;
        first_line = false;
        const char* end = buf.data() + (line - buf.data()) + n;
        const char* answer_end = nullptr;
        switch (state) {
        case 0:
            // Every line that means something here is a tag; most others are the blank ones between items.
            if (line[0] != '<') break;
            if (starts(line, "</category>")) {
                if (blocks.empty()) log_error("WARNING: excessive </category> tag detected.\n");
                else blocks.pop_back();
                end_groups();
            } else if (starts(line, "</hs>")) {
                if (last && last->hstick && last_hard_from_group) last->hstick = 0;
                hard = false;
            } else if (starts(line, "</ss>")) {
                if (last && last->sstick && last_soft_from_group) last->sstick = 0;
                soft = false;
            } else if (starts(line, "<category name=")) {
                const char* p = line + 15;
                if (*p == '"') p++;
                const char* e = strchr(p, '"');
                if (!e) e = strchr(p, '>');
                if (!e) e = p + strcspn(p, "\r\n");
                std::string name(p, e);
                blocks.push_back(find_or_add_cat_checked(name.c_str(), blocks.empty() ? -1 : blocks.back(), &names));
                end_groups();
            } else if (starts(line, "<hs>")) {
                hard = true;
            } else if (starts(line, "<ss>")) {
                soft = true;
            } else if (starts(line, "<hstick=")) {
                r.hstick = parse_stick_id(line + 8);
            } else if (starts(line, "<sstick=")) {
                r.sstick = parse_stick_id(line + 8);
            } else if (starts(line, "<q>")) {
                const char* rest = line + 3;
                if (const char* e = strstr(rest, "</q>")) {
                    append_capped(r.q, rest, e - rest, false);
                    r.question = finish_text(r.q);
                    state = 2;
                } else {
                    append_capped(r.q, rest, end - rest, true);
                    state = 1;
                }
            }
            break;
        case 1:
            if (const char* e = strstr(line, "</q>")) {
                append_capped(r.q, line, e - line, false);
                r.question = finish_text(r.q);
                state = 2;
            } else {
                append_capped(r.q, line, end - line, true);
            }
            break;
        case 2:
            // A question before the pending one's answer is lost.
            if (starts(line, "<q>")) skipped++;
            if (!starts(line, "<a>")) break;
            if ((answer_end = find_answer_end(line + 3))) {
                append_capped(r.a, line + 3, answer_end - (line + 3), false);
            } else {
                append_capped(r.a, line + 3, end - (line + 3), true);
                state = 3;
            }
            break;
        case 3:
            if ((answer_end = find_answer_end(line))) append_capped(r.a, line, answer_end - line, false);
            else append_capped(r.a, line, end - line, true);
            break;
        }
        if (!answer_end) continue;

        // The item is complete.
        elem_queue* e = (elem_queue*)xcalloc(1, sizeof(elem_queue));
        e->q = r.question;
        e->a = finish_text(r.a);
        if (!blocks.empty()) {
            e->ctgr = (u16)blocks.back();
        } else {
            if (categories_count == 0) create_root_cat();
            e->ctgr = category >= 0 && category < categories_count ? (u16)category : 0;
        }
        if (copy_media) copy_file(e->q, e->a, folder.c_str());
        append_read_elq(e);
        // A partner named on its own line wins over the group's next item.
        last_hard_from_group = hard && !r.hstick;
        last_soft_from_group = soft && !r.sstick;
        e->hstick = last_hard_from_group ? e->id + 1 : r.hstick;
        e->sstick = last_soft_from_group ? e->id + 1 : r.sstick;
        note_elq_sticks(e);
        last = e;
        appended++;
        // The texts were taken (and their buffers emptied, keeping their room).
        r.question = nullptr;
        r.hstick = r.sstick = 0;
        state = 0;
    }
    end_groups();
    if (state != 0) {
        log_error("%s(), state=%d\n", "append_queue", state);
        skipped++;
    }
    free(r.question);
    if (ferror(f)) {
        log_error("ERROR: cannot read %s; %s\n", path, strerror(errno));
        if (unreadable) *unreadable = 1;
    }
    close_read_stream(f, path);
    note_skipped_records(path, skipped);
    return appended;
}

int tn_import_tn(const char* path, int category) {
    mark_db_modified();
    return append_queue(path, category);
}
