// The engine's one source of "now" and of randomness, so tests can set both.
#pragma once
#include <ctime>

time_t vd_now();
// A non-zero value freezes the clock at that time; 0 returns to the real clock.
void vd_set_now(time_t t);
// Seeds the C library's rand(), which every random choice of the engine uses.
void vd_seed_random(unsigned seed);
