// Media files: sound and image extensions, file checksums, and free names for
// files copied into the database folder, downloaded files and new folders.
#include "framework/media_files.h"
#include "engine/file_io.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

bool inList(const char* ext, const char* const* exact, const char* const* prefixes) {
    for (; *exact; exact++)
        if (strcmp(ext, *exact) == 0) return true;
    for (; *prefixes; prefixes++)
        if (strncmp(ext, *prefixes, strlen(*prefixes)) == 0) return true;
    return false;
}

// Hands the bytes of fd from its start to use chunk by chunk until its end;
// false when a read fails or use refuses a chunk.
template <class Use>
bool readChunks(int fd, Use use) {
    static unsigned char buf[65536];
    for (off_t at = 0;;) {
        ssize_t n = pread(fd, buf, sizeof buf, at);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (!use(buf, size_t(n))) return false;
        at += n;
    }
}

// The checksum of the file open as fd, or false when it cannot be read to
// its end.
bool readCrc32(int fd, unsigned long* crc) {
    uLong sum = crc32(0L, Z_NULL, 0);
    bool ok = readChunks(fd, [&](const unsigned char* data, size_t size) {
        sum = crc32(sum, data, uInt(size));
        return true;
    });
    *crc = sum;
    return ok;
}

// The same for the regular file at path.
bool readCrc32(const FXString& path, unsigned long* crc) {
    int fd = open_regular_file(path.text());
    if (fd < 0) return false;
    bool ok = readCrc32(fd, crc);
    close(fd);
    return ok;
}

bool isTaken(const FXString& path) {
    struct stat st;
    // Anything but a clear "no such entry" (a name too long, a folder not
    // searchable) counts as taken, so a name is never offered on a guess.
    return lstat(path.text(), &st) == 0 || errno != ENOENT;
}

FXString lastComponent(const FXString& path) {
    FXint slash = path.rfind('/');
    return slash < 0 ? path : path.mid(slash + 1, path.length() - slash - 1);
}

// Position of the dot before the extension of the path's last component, or
// -1 when it has none (a name's leading dot starts no extension).
FXint extensionDot(const FXString& path) {
    FXint dot = path.rfind('.');
    FXint slash = path.rfind('/');
    if (dot < 0 || dot <= slash + 1) return -1;
    return dot;
}

// path with "_<k>" inserted before its extension.
FXString numbered(const FXString& path, long k) {
    FXint dot = extensionDot(path);
    FXString suffix;
    suffix.format("_%ld", k);
    if (dot < 0) return path + suffix;
    return path.left(dot) + suffix + path.mid(dot, path.length() - dot);
}

// Sizes first; checksums only when they agree and both files could be read.
struct Source {
    int fd;
    off_t size;
    bool crcKnown = false, readable = false;
    unsigned long crc = 0;

    bool sameAs(const FXString& other) {
        struct stat st;
        if (stat(other.text(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != size) return false;
        if (!crcKnown) {
            readable = readCrc32(fd, &crc);
            crcKnown = true;
        }
        unsigned long otherCrc;
        return readable && readCrc32(other, &otherCrc) && otherCrc == crc;
    }
};

}  // namespace

bool isSoundFile(const char* ext) {
    static const char* const exact[] = {"ogg", "wma", "aac", "vqf", "snd", "asf", nullptr};
    static const char* const prefixes[] = {"au", "aif", "mid", "wav", "mp", nullptr};
    return inList(ext, exact, prefixes);
}

bool isImageFile(const char* ext) {
    static const char* const exact[] = {"bmp", "cur", "gif", "ico", "png", nullptr};
    static const char* const prefixes[] = {"jp", nullptr};
    return inList(ext, exact, prefixes);
}

unsigned long fileCrc32(const FXString& path) {
    unsigned long crc = 0;
    return readCrc32(path, &crc) ? crc : 0;
}

FXString mediaCopyTarget(const FXString& dir, const FXString& srcFile, int srcFd, bool* alreadyThere) {
    *alreadyThere = false;
    struct stat st;
    if (fstat(srcFd, &st) != 0 || !S_ISREG(st.st_mode)) return FXString();
    Source src{srcFd, st.st_size};
    if (stat(dir.text(), &st) != 0 || !S_ISDIR(st.st_mode)) return FXString();
    FXString first = dir + lastComponent(srcFile);
    for (long k = -1; k < 999999; k++) {
        FXString target = k < 0 ? first : numbered(first, k);
        // A name that cannot be looked at is never offered on a guess.
        if (lstat(target.text(), &st) != 0) return errno == ENOENT ? target : FXString();
        if (src.sameAs(target)) {
            *alreadyThere = true;
            return target;
        }
    }
    return FXString();
}

bool makeUniqueFileName(FXString& path, int maxTries) {
    FXString candidate = path;
    // The names only grow; past the longest path the system takes, none is free.
    for (int k = 0; isTaken(candidate) && k < maxTries && candidate.length() < PATH_MAX; k++)
        candidate = numbered(candidate, k);
    if (isTaken(candidate)) return true;
    path = candidate;
    return false;
}

bool makeUniqueDirName(const FXString& dir, FXString& name, int maxTries) {
    FXString candidate = dir + name;
    for (int i = 1; isTaken(candidate) && i < maxTries; i++) candidate = FXStringFormat("%s%s_%d", dir.text(), name.text(), i);
    if (isTaken(candidate)) return true;
    name = lastComponent(candidate);
    return false;
}
