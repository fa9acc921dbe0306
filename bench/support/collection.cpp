// A generated collection for the benchmarks: a category tree, learning items
// with plausible schedules (by default about one in twenty due), stick
// partners and a queue, all drawn from one seed with the engine's clock
// frozen; in the benchmarks' first plain shape, in the shape of users'
// folders, or in theirs with numbered items.
#include "support/collection.h"

#include "engine/categories.h"
#include "engine/clock.h"
#include "engine/dbfolder.h"
#include "engine/engine.h"
#include "engine/heap.h"
#include "engine/items.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/schedule.h"
#include "tests/test_database.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

const time_t kNow = 1750000000;
const int kAgeDays = 1500;

// ---- the plain shape ----

std::string plain_text(const char* kind, int n, std::mt19937& rng) {
    static const char* words[] = {"river", "lantern", "quietly", "harvest", "orbit", "marble", "sparrow", "violet"};
    std::string s = std::string(kind) + " " + std::to_string(n) + ":";
    int count = 3 + (int)(rng() % 8);
    for (int k = 0; k < count; k++) s += std::string(" ") + words[rng() % 8];
    return s;
}

// Category i hangs under (i - 1) / 3: a tree three wide.
void plain_categories(int categories) {
    char name[32];
    for (int i = 1; i < categories; i++) {
        snprintf(name, sizeof name, "category %d", i);
        find_or_add_cat(name, (i - 1) / 3);
    }
}

// ---- the users' shape ----

// A language learner's words, Polish and English; the Polish ones carry the
// letters a UTF-8 text of that language has.
const char* const kWords[] = {
    "jabłko", "źródło", "łódź", "żółw", "gęś", "pięć", "świat", "mówić", "dziękuję", "cześć", "książka", "różny",
    "krzesło", "szczęście", "ćwiczenie", "dzień", "noc", "miłość", "pociąg", "jeż", "wąż", "mąka", "ciężki", "łatwy",
    "trudny", "słońce", "księżyc", "ogień", "woda", "chleb", "masło", "pies", "kot", "dom", "okno", "drzwi", "rzeka",
    "góra", "miasto", "wieś", "język", "słowo", "zdanie", "pytanie", "odpowiedź", "wiosna", "lato", "jesień", "zima",
    "się", "jest", "nie", "co", "jak", "gdzie", "kiedy", "który", "to", "na", "w", "z", "do", "apple", "source",
    "boat", "turtle", "goose", "five", "world", "to speak", "thank you", "hello", "book", "different", "chair",
    "happiness", "exercise", "day", "night", "love", "train", "heavy", "easy", "difficult", "sun", "moon", "fire",
    "water", "bread", "butter", "dog", "cat", "house", "window", "door", "river", "mountain", "city", "village",
    "language", "word", "sentence", "question", "answer", "spring", "summer", "autumn", "winter", "the", "of", "in",
    "is", "what", "which", "how", "when", "a", "to", "and", "Warszawa", "Kraków", "Gdańsk", "Łódź", "1410", "1989",
};
const int kWordCount = sizeof kWords / sizeof kWords[0];

// Categories of a learner's folder, three deep: a root, the subjects under
// it, the courses under those.
const char* const kCategoryNames[] = {
    "Moje kursy",        "Języki obce",      "Nauki ścisłe",      "Historia i geografia", "Różne",
    "Angielski – słówka", "Niemiecki – zwroty", "Hiszpański",      "Włoski",               "Chemia",
    "Fizyka",            "Matematyka",       "Biologia",          "Historia Polski",      "Stolice świata",
    "Geografia Europy",  "Wiedza ogólna",    "Przysłowia",        "Kuchnia",              "Prawo jazdy",
};
const int kFirstLevel = 4;  // subjects directly under the root

// The emptied engine's root category is the tree's root.
void users_categories(int categories) {
    int subjects = std::min(kFirstLevel, categories - 1);
    rename_cat(0, kCategoryNames[0]);
    for (int i = 1; i < categories; i++) {
        std::string name = i < 20 ? kCategoryNames[i] : "Dział " + std::to_string(i);
        find_or_add_cat(name.c_str(), i <= subjects ? 0 : 1 + (i - subjects - 1) % subjects);
    }
}

// The texts of the users' shape: lengths drawn around a median with a long
// tail, words with now and then a style, a link or a medium named.
class shaped_texts {
public:
    explicit shaped_texts(std::mt19937& rng) : rng_(rng) {}

    // A text of about `median` bytes at the middle of the spread.
    std::string make(double median) {
        bool long_text = unit() < kLongShare;
        size_t target = long_text ? (size_t)std::exp(std::log(256.0) + unit() * std::log(8000.0 / 256.0))
                                  : (size_t)std::max(1.0, std::round(median * std::exp(spread_(rng_))));
        std::string s;
        if (unit() < 0.03) s += "<img>obrazki/" + serial("img", ".jpg") + "</img>";
        if (unit() < 0.02) s += "<snd>dzwieki/" + serial("snd", ".mp3") + "</snd>";
        size_t line_start = 0;
        while (s.size() < target) {
            const char* w = kWords[rng_() % kWordCount];
            if (!s.empty()) {
                // Long texts are written over lines, as pasted notes are.
                if (long_text && s.size() - line_start > 90) {
                    s += '\n';
                    line_start = s.size();
                } else {
                    s += ' ';
                }
            }
            double r = unit();
            if (r < 0.02) s += std::string("<b>") + w + "</b>";
            else if (r < 0.028) s += std::string("<u>") + w + "</u>";
            else if (r < 0.034) s += std::string("<span style=\"color:#c00000\">") + w + "</span>";
            else if (r < 0.037) s += std::string("<a href=\"https://pl.wiktionary.org/wiki/") + w + "\">" + w + "</a>";
            else s += w;
        }
        if (!long_text && unit() < 0.3) s += '?';
        return s;
    }

private:
    // Texts of a few kilobytes among them; the rest spread around the median.
    static constexpr double kLongShare = 0.0004;

    double unit() { return unit_(rng_); }
    std::string serial(const char* kind, const char* ext) {
        char name[32];
        snprintf(name, sizeof name, "%s%06u%s", kind, (unsigned)(rng_() % 1000000), ext);
        return name;
    }

    std::mt19937& rng_;                                      // the collection's draw
    std::uniform_real_distribution<double> unit_{0.0, 1.0};  // a share, 0 to 1
    std::normal_distribution<double> spread_{0.0, 0.43};     // the log of a length over the median
};

// ---- the numbered shape ----

// Question templates of numbered items, short and long: a word, then the
// item's number.
const char* const kTemplates[] = {
    "%s [%s]",
    "Słowo: %s [%s]",
    "Jak jest po angielsku „%s”? [%s]",
    "Przetłumacz: %s [%s]",
    "What does „%s” mean? [%s]",
    "Podaj znaczenie słowa %s [%s]",
    "%s – tłumaczenie [%s]",
    "Lekcja 4, słówko: %s [%s]",
    "Wymowa: %s [%s]",
    "Liczba mnoga: %s [%s]",
    "Uzupełnij zdanie słowem %s [%s]",
    "Rodzaj rzeczownika %s [%s]",
};
const int kTemplateCount = sizeof kTemplates / sizeof kTemplates[0];

// Words of numbered items and their answers.
const char* const kWordPairs[][2] = {
    {"jabłko", "apple"},    {"źródło", "source"},   {"łódź", "boat"},        {"żółw", "turtle"},
    {"gęś", "goose"},       {"pięć", "five"},       {"świat", "world"},      {"mówić", "to speak"},
    {"dziękuję", "thank you"}, {"cześć", "hello"},  {"książka", "book"},     {"różny", "different"},
    {"krzesło", "chair"},   {"szczęście", "happiness"}, {"ćwiczenie", "exercise"}, {"dzień", "day"},
    {"noc", "night"},       {"miłość", "love"},     {"pociąg", "train"},     {"ciężki", "heavy"},
    {"łatwy", "easy"},      {"trudny", "difficult"}, {"słońce", "sun"},      {"księżyc", "moon"},
    {"ogień", "fire"},      {"woda", "water"},      {"chleb", "bread"},      {"masło", "butter"},
    {"pies", "dog"},        {"kot", "cat"},         {"dom", "house"},        {"okno", "window"},
    {"drzwi", "door"},      {"rzeka", "river"},     {"góra", "mountain"},    {"miasto", "city"},
};
const int kWordPairCount = sizeof kWordPairs / sizeof kWordPairs[0];

// The share of a category's texts that are numbered.
const double kNumberedShare = 0.6;

// Answers of the running shape's numbered items: the first dozen words' answers.
const int kRunningAnswers = 12;

// The templates and words each category draws its numbered items from, and
// how the items are numbered.
struct numbered_spread {
    int templates;  // templates to a category
    int words;      // words to a category
    bool running;   // whether item k carries k, and its answer is one of kRunningAnswers
};

numbered_spread spread_of(bench_shape shape) {
    if (shape == bench_shape::running) return numbered_spread{kTemplateCount, kWordPairCount, true};
    return shape == bench_shape::numbered_many ? numbered_spread{kTemplateCount, kWordPairCount, false}
                                               : numbered_spread{2, 4, false};
}

// The texts of the item numbered `k` of category `category` in a numbered
// shape: a numbered item, or the users' shape's texts.
void numbered_texts(int category, int k, numbered_spread spread, std::mt19937& rng, shaped_texts& texts,
                    double question_median, double answer_median, std::string& q, std::string& a) {
    if (std::uniform_real_distribution<double>(0.0, 1.0)(rng) >= kNumberedShare) {
        q = texts.make(question_median);
        a = texts.make(answer_median);
        return;
    }
    const char* form = kTemplates[(category * 5 + (int)(rng() % spread.templates)) % kTemplateCount];
    const char* const* pair = kWordPairs[(category * 7 + (int)(rng() % spread.words)) % kWordPairCount];
    char number[16];
    if (spread.running) snprintf(number, sizeof number, "%d", k);
    else snprintf(number, sizeof number, "%06u", (unsigned)(rng() % 1000000));
    char text[256];
    snprintf(text, sizeof text, form, pair[0], number);
    q = text;
    a = spread.running ? kWordPairs[rng() % kRunningAnswers][1] : pair[1];
}

// Medians the drawn lengths aim at (the words appended to reach them add a
// few bytes: the texts come out at median 36 and 31, means 40 and 35).
const double kQuestionMedian = 31.5;
const double kAnswerMedian = 26.5;
// The share of items (and of queued items) stuck to a partner, and of those
// the share stuck hard.
const double kStuckShare = 0.29;
const double kHardShare = 0.6;

}  // namespace

void bench_make_collection(int items, int categories, int queued, unsigned seed, double due, bench_shape shape) {
    engine_reset();
    setenv("TZ", "UTC", 1);
    tzset();
    vd_set_now(kNow);
    vd_seed_random(seed);
    time_of_start = kNow - (time_t)kAgeDays * 86400;
    std::mt19937 rng(seed);
    const bool numbered =
        shape == bench_shape::numbered || shape == bench_shape::numbered_many || shape == bench_shape::running;
    const bool users = shape == bench_shape::users || numbered;
    const numbered_spread spread = spread_of(shape);
    if (users) users_categories(categories);
    else plain_categories(categories);
    int cat_count = get_cat_count();
    shaped_texts texts(rng);

    int today = day_number(0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<elem> drawn(items);
    for (int i = 0; i < items; i++) {
        elem& e = drawn[i];
        e.id = (u32)(time_of_start + (time_t)i * kAgeDays * 86400 / std::max(items, 1)) + 1;
        e.ctgr = (u16)(rng() % cat_count);
        e.ivl = (u16)std::min(2047.0, std::exp(unit(rng) * std::log(2047.0)));
        e.livl = (u16)(e.ivl * 0.6);
        e.rllivl = (u16)std::min(2047.0, e.livl * (0.7 + 0.6 * unit(rng)));
        e.rp = (u16)(1 + rng() % 20);
        e.gr = (u16)(rng() % 6);
        int ahead = unit(rng) < due ? -(int)(rng() % 8) : 1 + (int)(rng() % std::max<int>(e.ivl, 1));
        e.tmtrpt = e.stmtrpt = (u16)(today + ahead);
        if (users) {
            // An item added right after another is often stuck to it, in its category.
            if (i > 0 && unit(rng) < kStuckShare) {
                e.ctgr = drawn[i - 1].ctgr;
                (unit(rng) < kHardShare ? e.hstick : e.sstick) = drawn[i - 1].id;
            }
        } else if (i > 0 && rng() % 100 == 0) {
            e.hstick = drawn[rng() % i].id;
        }
    }
    std::stable_sort(drawn.begin(), drawn.end(), [](const elem& a, const elem& b) { return a.tmtrpt < b.tmtrpt; });
    // Records are allocated in list order, as loading a saved database does,
    // and on the heap as a load prepares it: the folders the windows load
    // later reuse these pages, and each fork of the autosave copies an entry
    // for every page of them, as in a user's process.
    heap_expect((size_t)(items + queued) * (sizeof(elem) + 2 * 64 + (size_t)(kQuestionMedian + kAnswerMedian)));
    TestItemLoad load;
    for (int i = 0; i < items; i++) {
        const elem& d = drawn[i];
        std::string q, a;
        if (numbered) {
            numbered_texts(d.ctgr, i, spread, rng, texts, kQuestionMedian, kAnswerMedian, q, a);
        } else {
            q = users ? texts.make(kQuestionMedian) : plain_text("question", i, rng);
            a = users ? texts.make(kAnswerMedian) : plain_text("answer", i, rng);
        }
        elem* e = newTestRecord(d.id, q.c_str(), a.c_str(), d.ctgr, d.tmtrpt, d.ivl);
        e->livl = d.livl;
        e->rllivl = d.rllivl;
        e->rp = d.rp;
        e->gr = d.gr;
        e->hstick = d.hstick;
        e->sstick = d.sstick;
        load.append(e);
    }
    load.link();

    // Queued items of the users' shape come in stick groups: each stuck to
    // the one queued behind it, in its category, as the queue file keeps them.
    elem_queue* previous = nullptr;
    bool stick_next = false, hard = false;
    for (int made = 0; made < queued;) {
        std::string q, a;
        int ctgr;
        if (numbered) {
            // A numbered item's texts follow its category.
            ctgr = stick_next ? previous->ctgr : (int)(rng() % cat_count);
            numbered_texts(ctgr, items + made, spread, rng, texts, kQuestionMedian, kAnswerMedian, q, a);
        } else {
            q = users ? texts.make(kQuestionMedian) : plain_text("new question", made, rng);
            a = users ? texts.make(kAnswerMedian) : plain_text("new answer", made, rng);
            ctgr = stick_next ? previous->ctgr : (int)(rng() % cat_count);
        }
        elem_queue* added = new_elq(q.c_str(), a.c_str(), ctgr);
        if (!added) continue;  // an equal item is queued already: draw again
        made++;
        if (stick_next) {
            (hard ? previous->hstick : previous->sstick) = added->id;
            note_elq_sticks(previous);
        }
        previous = added;
        stick_next = users && unit(rng) < kStuckShare;
        hard = stick_next && unit(rng) < kHardShare;
    }
    heap_expect_end();
}

void bench_make_users_collection(int items, unsigned seed, double due) {
    bench_make_collection(items, bench_users_categories, items / 4, seed, due, bench_shape::users);
}

void bench_make_numbered_collection(int items, unsigned seed, double due, bench_shape shape) {
    bench_make_collection(items, bench_users_categories, items / 4, seed, due, shape);
}

void bench_make_shaped_collection(bench_shape shape, int items, int categories, int queued, unsigned seed,
                                  double due) {
    if (shape == bench_shape::users) bench_make_users_collection(items, seed, due);
    else if (shape == bench_shape::numbered || shape == bench_shape::numbered_many || shape == bench_shape::running)
        bench_make_numbered_collection(items, seed, due, shape);
    else bench_make_collection(items, categories, queued, seed, due);
}

std::vector<bench_pair> bench_users_texts(int count, unsigned seed) {
    // A few more items than wanted make up for the pairs that repeat.
    bench_make_users_collection(count + count / 10 + 16, seed);
    std::vector<bench_pair> pairs;
    std::unordered_set<std::string> seen;
    for (elem* e = elem_list; e && (int)pairs.size() < count; e = e->next)
        if (seen.insert(std::string(e->q) + '\0' + e->a).second) pairs.push_back({e->q, e->a});
    return pairs;
}

std::string bench_tab_file(int lines, bench_shape shape) {
    std::string path = bench_folder() + "import" + std::to_string(lines) + "_" + std::to_string((int)shape) + ".txt";
    if (access(path.c_str(), R_OK) == 0) return path;
    FILE* f = fopen(path.c_str(), "w");
    if (shape == bench_shape::plain) {
        for (int i = 0; i < lines; i++)
            fprintf(f, "imported question %d about a lantern\tits answer %d, quietly\n", i, i);
    } else {
        for (bench_pair& p : bench_users_texts(lines, 3)) {
            std::string line = p.q + '\t' + p.a;
            std::replace(line.begin(), line.end(), '\n', ' ');
            fprintf(f, "%s\n", line.c_str());
        }
    }
    fclose(f);
    engine_reset();
    return path;
}

const std::string& bench_folder() {
    static std::string dir = [] {
        static char made[] = "/tmp/tessavoran-bench-XXXXXX";
        if (!mkdtemp(made)) abort();
        atexit([] { std::filesystem::remove_all(made); });
        return std::string(made) + "/";
    }();
    return dir;
}

void bench_write_folder(const std::string& folder) {
    mkdir(folder.c_str(), 0700);
    snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s", folder.c_str());
    if (save_all(0) != 0) {
        fprintf(stderr, "the generated collection could not be saved in %s\n", folder.c_str());
        abort();
    }
}
