// Near-equal texts and edit distances over decoded characters, the length of
// a UTF-8 sequence, and the shell commands an item text may carry in <exec> tags.
#pragma once
#include <cstdint>

// Edits still counted as "similar" for a text of the given length in characters.
int allowed_edits(int length);
// 1 when the two texts differ by no more than the allowed edits for the longer one.
int is_similar(const uint32_t* a, int n, const uint32_t* b, int m);
// Quick pre-test on lengths alone, before the texts are decoded.
int could_be_similar(int n, int m);
// 1 when the Levenshtein distance of a and b is at most k.
int within_edit_distance(const uint32_t* a, int n, const uint32_t* b, int m, int k);
// Levenshtein distance: insertions, deletions and substitutions each cost 1.
int edit_distance(const uint32_t* a, int n, const uint32_t* b, int m);

// Length of the UTF-8 sequence starting at s: 1 for a byte below 0x80 or a
// lone continuation byte, else the count of leading one-bits of the first
// byte; 0 when that count is above 6 or above the bytes available, or when a
// following byte of the sequence is below 0x20.
int utf8SeqLength(const char* s, int available);

// Starts every command between "<exec>" and "</exec>" in the text (mode 0 or
// 1; any other mode does nothing). Commands longer than 250 bytes between the
// tags are skipped. Each one runs detached as "/bin/sh -c <command>" and the
// caller never waits for it. With approve given, a command runs only when
// approve(command, context) returns non-zero. Returns the number of commands
// started.
int run_exec_tags(const char* text, int mode, int (*approve)(const char* command, void* context) = nullptr,
                  void* context = nullptr);

// Removes every "<exec>"..."</exec>" block from the text in place, searching
// again from the start after each removal so that no block run_exec_tags would
// find is left. Used on texts that arrive from other people. Returns the
// number of blocks removed.
int strip_exec_tags(char* text);
