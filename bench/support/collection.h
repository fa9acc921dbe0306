// A generated collection for the benchmarks, the same for the same seed, in
// one of two shapes. It starts with engine_reset(), sets TZ=UTC and freezes
// the engine's clock.
#pragma once
#include <string>

// What a generated collection looks like.
enum class bench_shape {
    // The benchmarks' first collection: `categories` categories in a tree
    // three wide, texts of a few plain words ("question 17: river orbit"), one
    // item in a hundred hard-stuck to an earlier one.
    plain,
    // As users' folders are: `categories` categories in a tree three deep; a
    // language learner's texts (Polish and English words, Polish letters), of
    // median 36 bytes for questions and 31 for answers (means 40 and 35), a few
    // up to 8 KB and spread over lines; bold, underline, coloured spans, links,
    // images and sounds named in them; about 29 % of the items and of the
    // queued items stuck to a partner (hard or soft): items to an earlier
    // item, queued items in groups to the one queued behind them.
    users,
};

// Categories of the users' shape: 20, so that a million items give about
// 50,000 to a category.
const int bench_users_categories = 20;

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

// A temporary folder for this benchmark program, ending in '/', made at its
// first use and removed with everything in it when the program exits.
const std::string& bench_folder();

// Writes the engine's collection into the database folder `folder` (made if
// missing, ending in '/') through the program's own full save: elements.bin,
// elements.xml and queue.txt. path_to_data_dir names the folder afterwards.
// Ends the benchmark program when the save fails.
void bench_write_folder(const std::string& folder);
