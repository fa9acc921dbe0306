// A folder of its own for one test, removed with everything in it at the end,
// and small helpers to put files into it.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Owns one temporary folder for the object's lifetime. The constructor sets path_, which the other
// members build on; it stays empty if mkdtemp fails, and the destructor then removes nothing.
// Copying is deleted because two owners would remove the same folder.
class TempDir {
public:
    TempDir() {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/tessavoran-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made ? std::string(made) + "/" : std::string();
    }
    ~TempDir() {
        // FTW_DEPTH visits contents before their folder, as remove() fails on a non-empty one;
        // FTW_PHYS removes links without following them.
        if (!path_.empty())
            nftw(path_.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); }, 16,
                 FTW_DEPTH | FTW_PHYS);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's path, ending in '/'.
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }

    std::string write(const std::string& name, const std::string& bytes, mode_t mode = 0644) const {
        std::string p = file(name);
        writeTo(p, bytes, mode);
        return p;
    }

    static void writeTo(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
        FILE* f = fopen(path.c_str(), "wb");
        if (f) {
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        // Gives the exact mode, which fopen would narrow by the umask.
        chmod(path.c_str(), mode);
    }

    static std::string read(const std::string& path) {
        std::string out;
        FILE* f = fopen(path.c_str(), "rb");
        if (!f) return out;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        fclose(f);
        return out;
    }

private:
    std::string path_;
};
