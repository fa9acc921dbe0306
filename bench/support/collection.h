// A generated collection for the benchmarks, the same for the same seed.
// It starts with engine_reset(), sets TZ=UTC and freezes the engine's clock.
#pragma once

// Fills the engine with a generated collection, deterministic for a seed:
// `items` learning items spread over `categories` categories (a small tree), `queued` queued items;
// the share `due` of the items is due (up to a week overdue), the rest lie ahead within their interval.
void bench_make_collection(int items, int categories, int queued, unsigned seed, double due = 0.05);

#include <string>

// A temporary folder for this benchmark program, ending in '/', made at its
// first use and removed with everything in it when the program exits.
const std::string& bench_folder();
