// A folder of its own for one test, removed with everything in it when the
// object goes, and whole-file helpers to fill and read it.
#pragma once
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <ftw.h>
#include <set>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>

// Removes `path` and everything under it; symbolic links are removed, never followed.
inline void remove_tree(const std::string& path) {
    nftw(path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); }, 16,
         FTW_DEPTH | FTW_PHYS);
}

// The whole file; empty when it cannot be read.
inline std::string read_file(const std::string& path) {
    std::string out;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    fclose(f);
    return out;
}

// Replaces the file's bytes; a non-zero `mode` is given to the file afterwards.
inline void write_file(const std::string& path, const std::string& bytes, mode_t mode = 0) {
    FILE* f = fopen(path.c_str(), "wb");
    if (f) {
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    if (mode) chmod(path.c_str(), mode);
}

// The names in a folder, without "." and "..".
inline std::set<std::string> names_in(const std::string& folder) {
    std::set<std::string> out;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) out.insert(e->d_name);
        closedir(d);
    }
    return out;
}

class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/tessavoran-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made ? made : "";
    }
    ~TempDir() {
        if (!path_.empty()) remove_tree(path_);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's path without a trailing '/'; empty when it could not be made.
    const std::string& path() const { return path_; }
    // The path ending in '/', as the database folder and the media code take it.
    std::string slashed() const { return path_ + "/"; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Writes a file into the folder and returns its path.
    std::string write(const std::string& name, const std::string& bytes, mode_t mode = 0644) const {
        std::string p = file(name);
        write_file(p, bytes, mode);
        return p;
    }

private:
    std::string path_;
};
