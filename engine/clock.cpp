// The engine's clock and random seed; tests freeze the one and fix the other.
#include "engine/clock.h"
#include <cstdlib>

// The Unix time (seconds) a test froze the clock at; 0 while the real clock runs.
static time_t frozen_now = 0;

time_t vd_now() { return frozen_now ? frozen_now : time(nullptr); }

void vd_set_now(time_t t) { frozen_now = t; }

void vd_seed_random(unsigned seed) { srand(seed); }
