// Shared helpers for the file-format tests: a temporary folder, whole-file
// reading and writing, the log captured from standard error, a little-endian
// byte builder, and a database builder with every field set.
#pragma once
#include "engine_fixture.h"
#include "temp_dir.h"
#include "engine/paths.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

// Runs body with standard error sent to a file and returns what it wrote
// (the engine's log goes there while no database folder is open).
template <class F>
std::string capture_log(F body) {
    char name[] = "/tmp/tessavoran-log-XXXXXX";
    int fd = mkstemp(name);
    fflush(stderr);
    int saved = dup(2);
    dup2(fd, 2);
    close(fd);
    body();
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string out = read_file(name);
    unlink(name);
    return out;
}

// Little-endian fields in file order, to spell out a binary layout in a test.
struct Bytes {
    std::string b;
    Bytes& u16(unsigned v) {
        b += (char)(v & 0xFF);
        b += (char)(v >> 8 & 0xFF);
        return *this;
    }
    Bytes& u32(uint32_t v) {
        for (int i = 0; i < 4; i++) b += (char)(v >> (8 * i) & 0xFF);
        return *this;
    }
    Bytes& text(const std::string& s) {
        u16((unsigned)s.size());
        b += s;
        return *this;
    }
    Bytes& raw(const std::string& s) {
        b += s;
        return *this;
    }
};

class FileTest : public EngineTest {
protected:
    TempDir dir;

    void SetUp() override { fresh(); }

    // An engine as a folder is about to be loaded: no category, no item.
    static void fresh() {
        engine_reset();
        free_categories();
        vd_set_now(1700000000);
    }

    static category* cat(int i) { return categories[i]; }

    // Categories: 0 "Lang" (root, every colour, font and image set),
    // 1 "German" under 0, 2 "Misc" (root, nothing set). Items in all three
    // with every field set, texts that need CDATA among them.
    static void build_full_database() {
        time_of_start = 1600000000;
        int lang = find_or_add_cat("Lang", -1);
        int german = find_or_add_cat("German", lang);
        find_or_add_cat("Misc", -1);
        category* c = categories[lang];
        c->qbgclr = 0xFF3366CC;
        c->abgclr = 0xFF010203;
        c->qfntclr = 0xFFABCDEF;
        c->afntclr = 0xFF000080;
        c->qimg = xstrdup("imgs/q.png");
        c->aimg = xstrdup("imgs/a.png");
        c->qfont = xstrdup("Sans,120,bold");
        c->afont = xstrdup("Serif,100");
        categories[german]->qfntclr = 0xFF00FF00;
        struct {
            const char* q;
            const char* a;
            u16 day, ctgr;
            u32 id, sstick, hstick;
        } items[] = {
            {"Hund", "dog", 3, 1, 1500000001, 0, 1500000002},
            {"a < b?", "yes & no", 5, 0, 1500000002, 1500000001, 0},
            {"multi\nline", "<b>bold</b> and <a href=\"http://x\">link</a> tail", 5, 2, 1500000003, 7, 9},
            {"Katze", "cat", 9, 1, 1500000004, 0, 0},
        };
        u16 n = 1;
        for (auto& it : items) {
            elem* e = add_elem(it.q, it.a, it.day, it.id, it.ctgr);
            e->stmtrpt = it.day - 1;
            e->livl = 10 * n;
            e->rllivl = 11 * n;
            e->ivl = 12 * n;
            e->rp = n;
            e->gr = n % 6;
            e->sstick = it.sstick;
            e->hstick = it.hstick;
            n++;
        }
    }

    // Every field of every category and item, one line each, to compare states.
    static std::string dump_state() {
        std::ostringstream o;
        o << "start " << time_of_start << " items " << elem_count << "\n";
        for (int i = 0; i < categories_count; i++) {
            category* c = categories[i];
            o << "cat " << i << " " << c->name << " p" << c->parent << " " << std::hex << c->qbgclr << " " << c->abgclr
              << " " << c->qfntclr << " " << c->afntclr << std::dec << " " << (c->qimg ? c->qimg : "-") << " "
              << (c->aimg ? c->aimg : "-") << " " << (c->qfont ? c->qfont : "-") << " " << (c->afont ? c->afont : "-")
              << "\n";
        }
        for (elem* e = elem_list; e; e = e->next)
            o << "item " << e->id << " [" << e->q << "] [" << e->a << "] " << e->tmtrpt << " " << e->stmtrpt << " c"
              << e->ctgr << " " << e->livl << " " << e->rllivl << " " << e->ivl << " " << e->rp << " " << e->gr << " s"
              << e->sstick << " h" << e->hstick << "\n";
        return o.str();
    }

    static std::vector<std::string> category_names() {
        std::vector<std::string> out;
        for (int i = 0; i < categories_count; i++) out.push_back(categories[i]->name);
        return out;
    }
};
