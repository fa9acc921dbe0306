// Reading and writing the options store file. The file holds the server
// credentials, so it is only ever its owner's to read (0600); it is written to
// a temporary beside it and renamed over the old one only after it reads back
// whole and is synced, so a kill or a full disk never leaves a truncated
// options file behind.
#include "framework/settings_store.h"
#include "framework/app.h"
#include "engine/log.h"
#include "engine/replacing_file.h"
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

void fillOptionsStore(FXRegistry& store) {
    if (settingsFile)
        store.parseFile(settingsFile, true);
    else
        store.read();
}

// The file the store is written to.
static FXString optionsStorePath(FXRegistry& store) {
    if (settingsFile) return settingsFile;
    FXString path = FXSystem::getHomeDirectory() + "/.foxrc/";
    if (!store.getVendorKey().empty()) path += store.getVendorKey() + "/";
    return path + store.getAppKey();
}

// The toolkit cuts very long values when it writes them; such a value counts
// as read back when what came back is a beginning of it.
static bool sameValue(const char* inMemory, const char* onDisk) {
    if (!onDisk) return false;
    if (strcmp(inMemory, onDisk) == 0) return true;
    size_t written = strlen(onDisk);
    return strlen(inMemory) > 1024 && written > 0 && strncmp(inMemory, onDisk, written) == 0;
}

static bool fileHoldsStore(FXSettings& store, const FXString& file) {
    FXSettings check;
    if (!check.parseFile(file, true)) return false;
    for (FXint s = store.first(); s < store.size(); s = store.next(s)) {
        FXStringDict* entries = store.data(s);
        // A hand-edited file may hold "[]" or "=value": the toolkit stops the
        // program when asked for an empty section or key, so those are
        // written as they came and not compared.
        if (!entries || !store.key(s)[0]) continue;
        for (FXint e = entries->first(); e < entries->size(); e = entries->next(e)) {
            if (!entries->mark(e) || !entries->key(e)[0]) continue;
            const char* value = entries->data(e) ? entries->data(e) : "";
            if (!sameValue(value, check.readStringEntry(store.key(s), entries->key(e), nullptr))) return false;
        }
    }
    return true;
}

bool writeOptionsStore(FXRegistry& store) {
    FXString path = optionsStorePath(store);
    char resolved[PATH_MAX];
    if (realpath(path.text(), resolved)) path = resolved;
    FXString folder = FXPath::directory(path);
    if (!settingsFile && !FXStat::exists(folder)) mkdir(folder.text(), 0700);

    // The temporary's name is fixed, so the one a killed save left is taken
    // over by the next save instead of piling up beside the file.
    replacing_file file;
    if (file.open(path.text()) < 0) {
        log_error("Cannot write the options to %s: %s\n", path.text(), strerror(errno));
        return false;
    }
    // The toolkit writes the temporary by its name; its descriptor holds it meanwhile.
    if (!store.unparseFile(file.temporary().c_str()) || !fileHoldsStore(store, file.temporary().c_str())) {
        log_error("Cannot write the options to %s: the written file did not read back complete\n", path.text());
        return false;
    }
    if (int error = file.commit(0600, replacing_file::EXACTLY)) {
        log_error("Cannot write the options to %s: %s\n", path.text(), strerror(error));
        return false;
    }
    store.setModified(false);
    return true;
}
