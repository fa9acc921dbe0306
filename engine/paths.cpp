// The open folder's path and the helpers that build, check and create file
// names; safe_join is the one gate for names that come from outside.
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
// the deepest existing folder along the result must resolve inside.
static bool resolves_inside(const std::string& folder, const std::string& joined) {
    char real_folder[PATH_MAX];
    if (!realpath(folder.c_str(), real_folder)) return true;  // nothing exists yet to lead astray
    std::string dir = joined.substr(0, joined.rfind('/'));
    char real_dir[PATH_MAX];
    while (!realpath(dir.c_str(), real_dir)) {
        size_t slash = dir.rfind('/');
        if (slash == std::string::npos || slash == 0) return false;
        dir.erase(slash);
    }
    size_t n = strlen(real_folder);
    if (strncmp(real_dir, real_folder, n) != 0) return false;
    return real_dir[n] == '\0' || real_dir[n] == '/' || (n > 0 && real_folder[n - 1] == '/');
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

void paths_reset() {
    path_to_data_dir[0] = '\0';
    database_open = 0;
    log_set_folder(nullptr);
}
