// A generated collection for the benchmarks, the same for the same seed, in
// one of three shapes. It starts with engine_reset(), sets TZ=UTC and freezes
// the engine's clock.
#pragma once
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

// What a generated collection looks like.
enum class bench_shape {
    // The benchmarks' first collection: `categories` categories in a tree
    // three wide, texts of a few plain words ("question 17: river orbit"), one
    // item in a hundred hard-stuck to an earlier one.
    plain = 0,
    // As users' folders are: `categories` categories in a tree three deep; a
    // language learner's texts (Polish and English words, Polish letters), of
    // median 36 bytes for questions and 31 for answers (means 40 and 35), a few
    // up to 8 KB and spread over lines; bold, underline, coloured spans, links,
    // images and sounds named in them; about 29 % of the items and of the
    // queued items stuck to a partner (hard or soft): items to an earlier
    // item, queued items in groups to the one queued behind them.
    users = 1,
    // Users' folders full of numbered items: the users' shape (categories,
    // schedules, sticks, the same texts for the rest), but in each category
    // 60 % of the texts made from a template, a word and a six-digit number
    // in brackets ("Jak jest po angielsku „kot”? [482913]", answered "cat"):
    // a dozen templates, three dozen words, each category with two templates
    // and four words, so that a million items give several thousand items of
    // one template and word to a category, alike but for their numbers.
    numbered = 2,
    // The numbered shape with every category using all twelve templates and
    // all three dozen words: groups of alike texts a hundred times smaller,
    // many of them meeting through a common template, and on the order of
    // a hundred and seventy thousand groups of similar items at a million.
    numbered_many = 3,
    // The numbered_many shape with a running number: item k carries k itself,
    // unpadded ("Słowo: kot [48213]"; the queued items numbered on after the
    // items), so that the numbers gain a digit when the collection grows
    // tenfold, and each numbered item's answer is one of a dozen words.
    running = 4,
};

// Categories of the users' shape: 20, so that a million items give about
// 50,000 to a category.
const int bench_users_categories = 20;

// For ->Apply() on a benchmark whose one argument is the shape: the plain
// shape, then the users'.
inline void eachShape(benchmark::internal::Benchmark* b) {
    b->Arg((int)bench_shape::plain)->Arg((int)bench_shape::users)->ArgName("shape");
}

// Fills the engine with a generated collection, deterministic for a seed:
// `items` learning items spread over `categories` categories, `queued` queued
// items; the share `due` of the items is due (up to a week overdue), the rest
// lie ahead within their interval.
void bench_make_collection(int items, int categories, int queued, unsigned seed, double due = 0.05,
                           bench_shape shape = bench_shape::plain);

// bench_make_collection in the users' shape with its 20 categories and a
// queue a quarter the size of the items: at 1,000,000 items, an elements.bin
// of about 107 MB and a queue.txt of about 24 MB.
void bench_make_users_collection(int items, unsigned seed, double due = 0.05);

// bench_make_collection in a numbered shape (numbered, numbered_many or running),
// with the users' shape's categories and queue.
void bench_make_numbered_collection(int items, unsigned seed, double due = 0.05,
                                    bench_shape shape = bench_shape::numbered);

// The collection of a benchmark run in any shape: in the plain shape with
// `categories` categories and `queued` queued items, in the users' and the
// numbered shapes with their own (bench_make_users_collection,
// bench_make_numbered_collection).
void bench_make_shaped_collection(bench_shape shape, int items, int categories, int queued, unsigned seed,
                                  double due = 0.05);

// A question and its answer.
struct bench_pair {
    std::string q, a;
};
// The texts of `count` items of the users' shape for a benchmark that reads
// them from a file of its own (an import, a download), each pair once: drawn
// from a collection made for them, which the engine keeps.
std::vector<bench_pair> bench_users_texts(int count, unsigned seed);

// A tab-delimited file of `lines` lines in this program's folder, written
// once: plain numbered lines, or bench_users_texts with their line breaks
// made spaces, as a table keeps them. Leaves the engine empty.
std::string bench_tab_file(int lines, bench_shape shape);

// A temporary folder for this benchmark program, ending in '/', made at its
// first use and removed with everything in it when the program exits.
const std::string& bench_folder();

// Writes the engine's collection into the database folder `folder` (made if
// missing, ending in '/') through the program's own full save: elements.bin,
// elements.xml and queue.txt. path_to_data_dir names the folder afterwards.
// Ends the benchmark program when the save fails.
void bench_write_folder(const std::string& folder);
