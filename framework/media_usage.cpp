// Whether a media file is still referred to by an item, a queued item or a
// category of the open database, so that it may be offered for deletion.
#include "framework/media_usage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "engine/categories.h"
#include "engine/helper_thread.h"
#include "engine/items.h"
#include "framework/media_paths.h"

// The media files asked about, as the texts are searched for them: each
// file's path by its last name, which a reference must end with before the
// folders are compared.
struct mediaFiles {
    std::unordered_map<std::string, std::vector<size_t>> byName;  // places in paths by last name
    const std::vector<FXString>& paths;                           // the paths asked about
    std::vector<bool> used;                                       // the answers so far
    size_t left;                                                  // paths not yet found used

    size_t added;                                                 // paths entered into byName so far

    explicit mediaFiles(const std::vector<FXString>& asked)
        : paths(asked), used(asked.size(), false), left(0), added(0) {}

    // Enters up to `count` more of the paths, by their last name; true once
    // every one is in.
    bool add(size_t& count) {
        for (; added < paths.size() && count; added++, count--) {
            FXString name = paths[added];
            name.substitute('\\', '/');
            name = name.rafter('/');
            if (name.empty()) continue;
            byName[name.text()].push_back(added);
            left++;
        }
        return added == paths.size();
    }

    // Notes the files that the bytes [start, end) name: by their name
    // first, as cheap as a comparison of bytes, then by their folder.
    void note(const char* start, const char* end) {
        const char* name = end;
        while (name > start && name[-1] != '/' && name[-1] != '\\') name--;
        auto found = byName.find(std::string(name, end));
        if (found == byName.end()) return;
        FXString reference;
        for (size_t i : found->second) {
            if (used[i]) continue;
            if (reference.empty()) reference = FXString(start, FXint(end - start));
            if (sameMediaFile(reference, paths[i])) {
                used[i] = true;
                left--;
            }
        }
    }

    // Notes the files the categories' images name.
    void noteCategories() {
        for (int c = int(categories_count) - 1; c >= 0 && left; c--) {
            const category* cat = categories[c];
            for (const char* image : {cat->qimg, cat->aimg})
                if (image) note(image, image + strlen(image));
        }
    }

    // Notes the files that a media tag of the text ("<img>" or "<snd>", each
    // to its closing tag) names. Every tag counts, not only the first one
    // the screen shows: the text still refers to the others.
    void noteText(const char* text) {
        if (!text) return;
        for (const char* tag = strchr(text, '<'); tag; tag = strchr(tag + 1, '<')) {
            const char* close;
            if (strncmp(tag, "<img>", 5) == 0)
                close = "</img>";
            else if (strncmp(tag, "<snd>", 5) == 0)
                close = "</snd>";
            else
                continue;
            const char* end = strstr(tag + 5, close);
            if (!end) return;
            note(tag + 5, end);
            tag = end;
        }
    }
};

mediaUsageScan::mediaUsageScan(const std::vector<FXString>& asked) : paths(asked), files(new mediaFiles(paths)) {}

mediaUsageScan::~mediaUsageScan() { delete files; }

const std::vector<bool>& mediaUsageScan::used() const { return files->used; }

bool mediaUsageScan::release(size_t records) {
    for (; records && !files->byName.empty(); records--) files->byName.erase(files->byName.begin());
    return files->byName.empty();
}

bool mediaUsageScan::walk(size_t records) {
    if (!begun || get_db_change_count() != changes) {
        // Paths found used before the change may be used no more: anew.
        delete files;
        files = new mediaFiles(paths);
        item = elem_list;
        queued = queue_list;
        begun = true;
    }
    if (!files->add(records)) {
        changes = get_db_change_count();
        return false;
    }
    for (; item && files->left && records; item = item->next, records--) {
        files->noteText(item->q);
        files->noteText(item->a);
    }
    for (; !item && queued && files->left && records; queued = queued->next, records--) {
        files->noteText(queued->q);
        files->noteText(queued->a);
    }
    changes = get_db_change_count();
    if (files->left && (item || queued)) return false;
    files->noteCategories();
    item = nullptr;
    queued = nullptr;
    files->left = 0;
    return true;
}

namespace {
// Below this many items and queued items one walk here is quicker than
// starting helpers.
const int kWalkedHere = 65536;
// The parts the items are cut into, each walked by a helper of its own; the
// queue has one more.
const int kItemParts = 3;

// Notes what the texts of the records from `from` up to `to` (null: the
// end) name.
template <class T>
void noteTexts(mediaFiles& files, const T* from, const T* to) {
    for (const T* r = from; r != to && files.left; r = r->next) {
        files.noteText(r->q);
        files.noteText(r->a);
    }
}
}  // namespace

std::vector<bool> mediaFilesUsed(const std::vector<FXString>& paths) {
    if (get_total_count() < kWalkedHere) {
        mediaUsageScan scan(paths);
        scan.walk(SIZE_MAX);
        return scan.used();
    }
    // A million items' texts take several frames to search: the helpers
    // search parts of them side by side while this thread waits, and no
    // other changes them meanwhile.
    const std::vector<elem*> cuts = elem_list_cuts(kItemParts);
    std::vector<std::unique_ptr<mediaFiles>> found;
    for (size_t i = 0; i <= cuts.size(); i++) {
        found.emplace_back(new mediaFiles(paths));
        size_t all = SIZE_MAX;
        found.back()->add(all);
    }
    // Where no helper can be had, this thread searches the part itself.
    std::vector<std::thread> helpers;
    auto search = [&helpers](std::function<void()> part) {
        try {
            helpers.push_back(start_helper_thread("media scan", part));
        } catch (const std::system_error&) {
            part();
        }
    };
    for (size_t i = 0; i < cuts.size(); i++) {
        mediaFiles& files = *found[i];
        elem* from = cuts[i];
        elem* to = i + 1 < cuts.size() ? cuts[i + 1] : nullptr;
        search([&files, from, to] { noteTexts<elem>(files, from, to); });
    }
    search([&found] { noteTexts<elem_queue>(*found.back(), queue_list, nullptr); });
    for (std::thread& helper : helpers) helper.join();
    mediaFiles& files = *found.back();
    for (size_t p = 0; p < paths.size(); p++)
        for (size_t i = 0; i + 1 < found.size() && !files.used[p]; i++)
            if (found[i]->used[p]) {
                files.used[p] = true;
                files.left--;
            }
    files.noteCategories();
    return files.used;
}

mediaPathsOnce::mediaPathsOnce(std::vector<FXString> paths) : named(std::move(paths)), left(named.size()) {}

bool mediaPathsOnce::sift(size_t paths) {
    // From the last path to the first: a path is kept where it is met first.
    for (; left && paths; left--, paths--) {
        FXString& path = named[left - 1];
        if (!path.empty() && seen.insert(path.text()).second) kept.push_back(std::move(path));
    }
    if (left) return false;
    if (!inOrder) std::reverse(kept.begin(), kept.end());
    inOrder = true;
    // What the sifting noted goes a part at a time as well: the repeats and
    // the set of half a million paths take longer to free than a window may
    // wait.
    for (; paths && !seen.empty(); paths--) seen.erase(seen.begin());
    for (; paths && !named.empty(); paths--) named.pop_back();
    return seen.empty() && named.empty();
}

std::vector<FXString> eachMediaPathOnce(const std::vector<FXString>& paths) {
    mediaPathsOnce once(paths);
    once.sift(SIZE_MAX);
    return once.distinct();
}

bool isMediaFileUsed(const char* path) { return mediaFilesUsed({FXString(path)})[0]; }
