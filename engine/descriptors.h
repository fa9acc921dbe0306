// The descriptors a forked child gives up before it goes its own way: all
// but the standard three (and one it keeps), closed whatever the kernel
// offers, with only calls that are safe between a fork and an exec.
#pragma once

// How many of the ways of closing, in their order (close_range, then the
// list in /proc/self/fd), count as missing: 0 normally; the tests raise it
// to reach the ways a kernel without them leaves.
extern int descriptor_closers_missing;

// Closes every descriptor of this process from 3 on but `kept` (-1: none):
// by close_range; where the kernel has none, each descriptor /proc/self/fd
// lists; where that cannot be read either, every number below the limit of
// open files.
void close_descriptors_but(int kept);
