// Near-equal texts and edit distances, UTF-8 sequence lengths and the <exec>
// commands of item texts.
#include "engine/textsim.h"
#include "engine/spawn.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

int allowed_edits(int length) {
    if (length < 6) return 0;
    if (length < 12) return 1;
    if (length < 18) return 2;
    return 3;
}

int could_be_similar(int n, int m) {
    return std::abs(n - m) <= allowed_edits(std::max(n, m)) ? 1 : 0;
}

int is_similar(const uint32_t* a, int n, const uint32_t* b, int m) {
    if (!could_be_similar(n, m)) return 0;
    return within_edit_distance(a, n, b, m, allowed_edits(std::max(n, m)));
}

// Only the cells within k of the diagonal can hold a distance of k or less, so
// the table is computed in a band of 2k+1 cells per row, and the test gives up
// as soon as a whole row exceeds k: O((n+m)·k) instead of O(n·m).
int within_edit_distance(const uint32_t* a, int n, const uint32_t* b, int m, int k) {
    if (k < 0) return 0;
    while (n > 0 && m > 0 && a[0] == b[0]) { a++; b++; n--; m--; }
    while (n > 0 && m > 0 && a[n - 1] == b[m - 1]) { n--; m--; }
    if (n == 0) return m <= k;
    if (m == 0) return n <= k;
    if (std::abs(n - m) > k) return 0;
    if (k >= std::max(n, m)) return 1;

    const int width = 2 * k + 1;
    const int over = k + 1;  // any value above k is as good as infinity here
    // Small limits, the usual case, need no allocation.
    int small[2 * 33];
    std::vector<int> large;
    int* prev = small;
    if (width > 33) {
        large.resize(2 * (size_t)width);
        prev = large.data();
    }
    int* cur = prev + width;
    std::fill(prev, prev + width, over);
    // Row 0: cell j sits at band index j + k.
    for (int j = 0; j <= std::min(k, m); j++) prev[j + k] = j;

    for (int i = 1; i <= n; i++) {
        int row_min = over;
        for (int d = 0; d < width; d++) {
            int j = i - k + d;
            if (j < 0 || j > m) { cur[d] = over; continue; }
            int best;
            if (j == 0) {
                best = i;
            } else {
                best = prev[d] + (a[i - 1] == b[j - 1] ? 0 : 1);
                if (d + 1 < width) best = std::min(best, prev[d + 1] + 1);
                if (d > 0) best = std::min(best, cur[d - 1] + 1);
            }
            cur[d] = std::min(best, over);
            row_min = std::min(row_min, cur[d]);
        }
        if (row_min > k) return 0;
        std::swap(prev, cur);
    }
    return prev[m - n + k] <= k;
}

int edit_distance(const uint32_t* a, int n, const uint32_t* b, int m) {
    if (n == 0) return m;
    if (m == 0) return n;
    std::vector<int> row(m + 1), next(m + 1);
    for (int j = 0; j <= m; j++) row[j] = j;
    for (int i = 1; i <= n; i++) {
        next[0] = i;
        for (int j = 1; j <= m; j++) {
            int sub = row[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            next[j] = std::min({next[j - 1] + 1, row[j] + 1, sub});
        }
        std::swap(row, next);
    }
    return row[m];
}

int utf8SeqLength(const char* s, int available) {
    unsigned char first = (unsigned char)s[0];
    if (first < 0x80) return 1;
    int len = 0;
    while (len < 8 && (first & (0x80 >> len))) len++;
    if (len > 6 || len > available) return 0;
    for (int i = 1; i < len; i++)
        if ((unsigned char)s[i] < 0x20) return 0;
    return len;
}

int run_exec_tags(const char* text, int mode, int (*approve)(const char* command, void* context), void* context) {
    if (mode != 0 && mode != 1) return 0;
    static const char open_tag[] = "<exec>";
    static const char close_tag[] = "</exec>";
    const size_t open_len = sizeof(open_tag) - 1, close_len = sizeof(close_tag) - 1;
    std::string copy(text, strnlen(text, 8191));
    int started = 0;
    for (;;) {
        size_t start = copy.find(open_tag);
        if (start == std::string::npos) break;
        size_t end = copy.find(close_tag, start + open_len);
        if (end == std::string::npos) break;
        size_t body = start + open_len;
        if (end - body <= 250) {
            size_t first = copy.find_first_not_of(" \t", body);
            if (first > end) first = end;
            std::string command = copy.substr(first, end - first);
            // A session of its own: the command outlives this program's
            // terminal and is not sent its signals.
            const bool approved = !approve || approve(command.c_str(), context);
            if (approved && spawnDetached({"/bin/sh", "-c", command}, SPAWN_OWN_SESSION)) started++;
        }
        copy.erase(start, end + close_len - start);
    }
    return started;
}

int strip_exec_tags(char* text) {
    static const char open_tag[] = "<exec>";
    static const char close_tag[] = "</exec>";
    const size_t close_len = sizeof(close_tag) - 1;
    int removed = 0;
    for (;;) {
        char* start = strstr(text, open_tag);
        if (!start) break;
        char* end = strstr(start + sizeof(open_tag) - 1, close_tag);
        if (!end) break;
        end += close_len;
        memmove(start, end, strlen(end) + 1);
        removed++;
    }
    return removed;
}
