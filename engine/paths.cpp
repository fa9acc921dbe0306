// The open folder's path and the helpers that build, check, create and
// compare file names; safe_join is the one gate for names that come from
// outside, same_path and its kin the one comparison of places.
#include "engine/paths.h"
#include "engine/log.h"
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

char path_to_data_dir[256];
int database_open = 0;

char* data_dir_path(const char* name) { return xstrdup(folder_file(name).c_str()); }

std::string folder_file(const char* name) { return std::string(path_to_data_dir) + name; }

int file_exists(const char* path) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return 0;
    close(fd);
    return 1;
}

time_t data_file_mtime(const char* name) {
    struct stat st;
    if (stat(folder_file(name).c_str(), &st) != 0) return 0;
    return st.st_mtime;
}

void make_dirs(const char* path, std::vector<std::string>* made) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    for (size_t i = 1; i <= p.size(); i++) {
        if (i == p.size() || p[i] == '/') {
            std::string part = p.substr(0, i);
            struct stat st;
            if (stat(part.c_str(), &st) != 0 && mkdir(part.c_str(), 0777) == 0 && made) made->push_back(part);
        }
    }
}

int create_dirs_for_fname(const char* path, std::vector<std::string>* made) {
    const char* slash = strrchr(path, '/');
    if (!slash) return 1;
    std::string dir(path, slash - path + 1);
    make_dirs(dir.c_str(), made);
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

char* getPathFromFname(const char* path) {
    const char* slash = strrchr(path, '/');
    if (!slash) {
        log_error("getPathFromFname(%s), cannot find %s.\n", path, "/");
        return nullptr;
    }
    std::string dir(path, slash - path + 1);
    return xstrdup(dir.c_str());
}

char* constructAbsPath(const char* prefix, const char* relative) {
    size_t n = strlen(prefix);
    if (n == 0 || (prefix[n - 1] != '/' && prefix[n - 1] != '\\')) {
        log_error("Error: constructAbsPath(): prefix(%s) doesn't end with path-separator(%c)\n", prefix, '/');
        return nullptr;
    }
    std::string s = std::string(prefix) + relative;
    for (char& c : s)
        if (c == '\\') c = '/';
    return xstrdup(s.c_str());
}

// Name checks that need no file system: empty, absolute or ".." components.
static bool name_stays_inside(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return name.back() != '/';
}

// A symbolic link already in the folder may still lead the name elsewhere:
// the deepest existing folder along the result must resolve inside. Once
// resolved it holds no link, so the folders above it are where it lies, and
// the one comparison of places tells whether one of them is the folder.
static bool resolves_inside(const std::string& folder, const std::string& joined) {
    struct stat st;
    if (stat(folder.c_str(), &st) != 0) return true;  // nothing exists yet to lead astray
    std::string dir = joined.substr(0, joined.rfind('/'));
    char real_dir[PATH_MAX];
    while (!realpath(dir.c_str(), real_dir)) {
        size_t slash = dir.rfind('/');
        if (slash == std::string::npos || slash == 0) return false;
        dir.erase(slash);
    }
    return same_path(real_dir, folder.c_str()) || path_inside(real_dir, folder.c_str(), nullptr);
}

char* join_inside(const char* folder, const char* name, size_t len, const char** refusal) {
    if (memchr(name, '\0', len)) {
        *refusal = "it holds a NUL byte";
        return nullptr;
    }
    std::string n(name, len);
    for (char& c : n)
        if (c == '\\') c = '/';
    std::string f = folder;
    if (!f.empty() && f.back() != '/') f += '/';
    std::string joined = f + n;
    if (!name_stays_inside(n) || !resolves_inside(f, joined)) {
        *refusal = "it leads outside the folder";
        return nullptr;
    }
    *refusal = nullptr;
    return xstrdup(joined.c_str());
}

char* safe_join_len(const char* folder, const char* name, size_t len) {
    const char* refusal;
    char* joined = join_inside(folder, name, len, &refusal);
    if (!joined && memchr(name, '\0', len))
        log_error("Refused file name with a NUL byte in folder \"%s\".\n", folder);
    else if (!joined)
        log_error("Refused file name \"%s\": %s \"%s\".\n", std::string(name, len).c_str(), refusal, folder);
    return joined;
}

char* safe_join(const char* folder, const char* name) { return safe_join_len(folder, name, strlen(name)); }

// ------------------------------------------------------ comparing paths

std::string simplified_path(const char* path) {
    const bool absolute = path[0] == '/';
    std::vector<std::string> kept;
    for (const char* p = path; *p;) {
        while (*p == '/') p++;
        const char* start = p;
        while (*p && *p != '/') p++;
        std::string part(start, p);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!kept.empty() && kept.back() != "..") {
                kept.pop_back();
                continue;
            }
            if (absolute) continue;  // the root is its own parent
        }
        kept.push_back(part);
    }
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < kept.size(); i++) out += (i ? "/" : "") + kept[i];
    return out.empty() ? "." : out;
}

// Whether two looked-up entries are one.
static bool same_node(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool same_path(const char* a, const char* b) {
    struct stat sa, sb;
    if (stat(a, &sa) == 0 && stat(b, &sb) == 0) return same_node(sa, sb);
    return simplified_path(a) == simplified_path(b);
}

bool name_holds_open_file(const char* name, int fd, bool follow_links) {
    struct stat held, named;
    return fstat(fd, &held) == 0 && (follow_links ? stat(name, &named) : lstat(name, &named)) == 0 &&
           same_node(held, named);
}

// The path's folder as spelled (so that the system resolves its "..") and
// its last name, final '/'s aside; the folder of a bare name is ".".
static void split_entry(const char* path, std::string* folder, std::string* name) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    size_t slash = p.rfind('/');
    *folder = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
    *name = slash == std::string::npos ? p : p.substr(slash + 1);
}

bool same_entry(const char* a, const char* b) {
    std::string folder_a, name_a, folder_b, name_b;
    split_entry(a, &folder_a, &name_a);
    split_entry(b, &folder_b, &name_b);
    if (name_a != name_b) return false;
    if (name_a.empty() || name_a == "." || name_a == ".." || name_a == "/") return same_path(a, b);
    return same_path(folder_a.c_str(), folder_b.c_str());
}

bool path_inside(const char* path, const char* folder, std::string* rest) {
    if (path[0] != '/') return false;
    struct stat wanted;
    const bool seen = stat(folder, &wanted) == 0;
    const std::string lexical = seen ? std::string() : simplified_path(folder);
    const std::string p = path;
    // From the deepest of the path's folders up: each as spelled, so that
    // the system resolves its links and "..".
    for (size_t cut = p.rfind('/'); cut != std::string::npos; cut = cut ? p.rfind('/', cut - 1) : std::string::npos) {
        const std::string above = cut ? p.substr(0, cut) : "/";
        struct stat st;
        bool same = seen ? stat(above.c_str(), &st) == 0 && same_node(st, wanted)
                         : simplified_path(above.c_str()) == lexical;
        if (!same) continue;
        std::string below = simplified_path(p.c_str() + cut + 1);
        if (below == "." || below == ".." || below.compare(0, 3, "../") == 0) return false;
        if (rest) *rest = below;
        return true;
    }
    return false;
}

void paths_reset() {
    path_to_data_dir[0] = '\0';
    database_open = 0;
    log_set_folder(nullptr);
}
