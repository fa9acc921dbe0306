// Opening a web address or a file in an outside program: a browser, a PDF or
// image viewer found on PATH, or the file itself when it is executable.
#include "framework/opener.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "framework/file_uri.h"
#include "engine/spawn.h"

namespace {

const char* const browsers[] = {"sensible-browser", "mozilla-firefox", "mozilla", "google-chrome", "firefox", "opera",
                                "konqueror",        "links2",          "dillo",   "lynx",          "tear",    nullptr};
const char* const pdfViewers[] = {"acroread", "evince", "okular", "kpdf", "kghostview", "gpdf", "xpdf", nullptr};
const char* const imageViewers[] = {"geeqie", "gqview", "xv", nullptr};

bool isAnyOf(const FXString& word, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (strcasecmp(word.text(), w) == 0) return true;
    return false;
}

FXString extensionOf(const FXString& path) {
    FXint dot = path.rfind('.');
    FXint slash = path.rfind('/');
    if (dot < 0 || dot < slash) return FXString();
    return path.mid(dot + 1, path.length() - dot - 1);
}

const char* const* viewersFor(const FXString& target) {
    FXString ext = extensionOf(target);
    FXint colon = target.find(':');
    FXString scheme = colon < 0 ? target : target.left(colon);
    if (isAnyOf(scheme, {"http", "https", "ftp"}) || isAnyOf(ext, {"htm", "html", "php", "asp"})) return browsers;
    if (isAnyOf(ext, {"pdf"})) return pdfViewers;
    if (isAnyOf(ext, {"jpg", "jpeg", "png", "tiff", "gif", "bmp"})) return imageViewers;
    return nullptr;
}

bool isExecutableFile(const FXString& path) {
    struct stat st;
    return stat(path.text(), &st) == 0 && S_ISREG(st.st_mode) && access(path.text(), X_OK) == 0;
}

// The first executable file of that name in the folders of PATH, or empty.
FXString findInPath(const char* program) {
    const char* path = getenv("PATH");
    if (!path) return FXString();
    for (const char* dir = path;;) {
        const char* end = strchr(dir, ':');
        size_t len = end ? size_t(end - dir) : strlen(dir);
        // An empty entry would mean the current folder; a viewer is never
        // picked up from wherever the process happens to stand.
        if (len > 0) {
            FXString candidate(dir, FXint(len));
            if (dir[len - 1] != '/') candidate.append('/');
            candidate.append(program);
            if (isExecutableFile(candidate)) return candidate;
        }
        if (!end) break;
        dir = end + 1;
    }
    return FXString();
}

bool start(const FXString& program, const FXString& argument) {
    std::vector<std::string> args{program.text()};
    if (!argument.empty()) args.emplace_back(argument.text());
    return spawnDetached(args, SPAWN_SILENT);
}

// Starts the first installed program of viewers with target.
bool startFirstOf(const char* const* viewers, const FXString& target) {
    for (; *viewers; viewers++) {
        FXString program = findInPath(*viewers);
        if (!program.empty()) return start(program, target);
    }
    return false;
}

}  // namespace

bool openExternally(const FXString& target) {
    FXString t = target.left(7) == "file://" ? target.mid(7, target.length() - 7) : target;
    if (t.empty()) return false;
    t = asOperand(t.text()).c_str();
    if (const char* const* viewers = viewersFor(t)) return startFirstOf(viewers, t);
    if (!isExecutableFile(t)) return false;
    // A name without '/' would be looked up on PATH; this is the file itself.
    return start(t.contains('/') ? t : "./" + t, FXString());
}

bool openLink(const FXString& address) {
    FXint colon = address.find(':');
    FXString scheme = colon < 0 ? FXString() : address.left(colon);
    if (isAnyOf(scheme, {"http", "https", "ftp"})) return startFirstOf(browsers, address);
    FXString path;
    if (!fileUriToPath(address, path)) return false;
    const char* const* viewers = viewersFor(path);
    return viewers && startFirstOf(viewers, path);
}
