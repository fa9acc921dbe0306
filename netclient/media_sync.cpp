// The media phase of a synchronisation: the scan of referenced image and
// sound files, the list and uploads the server asks for, and downloads, whose
// names are confined to the database folder.
#include "netclient/media_sync.h"
#include "netclient/sync_breaks.h"
#include "engine/categories.h"
#include "engine/file_io.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/replacing_file.h"
#include "netclient/channel.h"
#include "netclient/connection.h"
#include "netclient/net_exceptions.h"
#include "netclient/reply_limits.h"
#include "netclient/server_names.h"
#include "netclient/wire_io.h"
#include <algorithm>
#include <cctype>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

// Exchanges media files with the server over server_socket. Unless an earlier scan is still good,
// netsync_media has scan_media_files gather the referenced names in media_refs and list the
// matching files on disk in media_files; then it sends that list. The server answers with
// positions in the list, each served by upload, until -1 announces its own files, which
// read_download_entries and download take in through receiveFile. media_files must not change
// between the sending of the list and the last upload, since the positions refer to it.
u32 media_size_limit = 0xFFFFFFFFu;
int media_too_big = 0;
std::vector<media_file> media_files;

namespace {

// Names relative to the database folder, with forward slashes. A scan adds to the set without
// emptying it first; free_media_scan empties it.
std::set<std::string> media_refs;

const char* const kImageExt[] = {"png", "jpg", "jpeg", "gif", "ico", "tif", "tiff", "cur", "bmp"};
const char* const kSoundExt[] = {"wav", "mp1", "mp2", "mp3", "mp4", "wma", "ogg", "aac", "vqf", "snd", "au", "aif",
                                 "aiff", "mid", "midi", "asf", "rm", "ra", "ac3", "flac", "m4a", "m4b", "amr"};

std::string slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Compares the text behind the last dot in lower case: Pic.JPG gives jpg. A dot in a folder name
// gives text with a slash in it, which matches no entry.
bool media_extension(const char* path) {
    const char* dot = strrchr(path, '.');
    if (!dot) return false;
    std::string ext(dot + 1);
    if (ext.empty() || ext.size() > 7) return false;
    for (char& c : ext) c = (char)tolower((unsigned char)c);
    for (const char* e : kImageExt)
        if (ext == e) return true;
    for (const char* e : kSoundExt)
        if (ext == e) return true;
    return false;
}

// Records the text between the first opening tag and the next closing one; a tag left open adds
// nothing. pics\a.png is stored as pics/a.png.
void add_tagged_ref(const char* text, const char* open, const char* close) {
    const char* start = strstr(text, open);
    if (!start) return;
    start += strlen(open);
    const char* end = strstr(start, close);
    if (!end) return;
    media_refs.insert(slashes(std::string(start, (size_t)(end - start))));
}

// Set before nftw runs, because its callback takes no argument of the caller's own.
size_t prefix_length;

// Returns 0 even for files it skips, as any other value would end the nftw walk.
int media_scan_visit(const char* path, const struct stat* st, int type, FTW*) {
    if (type != FTW_F && type != FTW_NS) return 0;
    const char* rel = path + std::min(prefix_length, strlen(path));
    while (*rel == '/') rel++;
    if (!media_extension(rel) || !is_media_referenced(rel)) return 0;
    // With FTW_NS the stat failed and st holds nothing usable, so the type is tested first.
    if (type == FTW_NS || !S_ISREG(st->st_mode)) {
        log_error("%s(%s) returned -1\n", "getFileSizeAndLastMod", path);
        return 0;
    }
    // The cast alone would let a file of 5 GiB pass as 1 GiB; the second test catches sizes beyond
    // 32 bits. A file of exactly the limit already counts as too big.
    if ((u32)st->st_size >= media_size_limit || (unsigned long long)st->st_size > 0xFFFFFFFFull) {
        media_too_big++;
        return 0;
    }
    size_t n = strlen(rel);
    if (n > 0xFFFF) return 0;
    media_files.push_back({rel, path, (u16)n, (u32)st->st_size, (u32)st->st_mtime});
    return 0;
}

// Sends exactly the listed size of file k: the server counts on it.
void upload(const media_file& f) {
    FILE* in = fopen(f.path.c_str(), "rbe");
    if (!in) {
        log_error("netsync_media: cannot open \"%s\"; %s\n", f.path.c_str(), strerror(errno));
        net_raise(EXC_MEDIA_CANNOT_OPEN);
    }
    unsigned char block[4096];
    u32 left = f.size;
    bool ok = true;
    // A file that grew since the scan is sent up to its listed size; one that shrank cannot fill
    // the promised bytes and ends in the raise below.
    while (left > 0 && ok) {
        size_t want = std::min<u32>(left, sizeof block);
        size_t got = fread(block, 1, want, in);
        if (got != want) {
            log_error("netsync_media: \"%s\" became shorter than listed (%u bytes)\n", f.path.c_str(), f.size);
            ok = false;
            break;
        }
        ok = send_netdata(server_socket, block, (int)got) == (int)got;
        left -= (u32)got;
    }
    if (fclose(in) != 0) log_error("Cannot close \"%s\"; %s\n", f.path.c_str(), strerror(errno));
    // Raised after fclose, so the file is not left open.
    if (!ok) net_raise(EXC_MEDIA_NOT_SENT);
}

struct download_entry {
    std::string name;
    u32 size;
};

// An entry is a 16-bit name length, the name and a 32-bit size; a length of 0 ends the list. The
// contents follow after the whole list, in the same order.
std::vector<download_entry> read_download_entries() {
    std::vector<download_entry> entries;
    reply_budget budget("netsync_media", EXC_MEDIA_TOO_MANY_NAMES);
    ccr_stream r;
    ccr_init(&r, server_socket);
    for (;;) {
        u16 n = ccr_get16(&r);
        if (n == 0) break;
        budget.add(sizeof(download_entry) + n);
        std::string name(n, '\0');
        ccr_get(&r, &name[0], n);
        u32 size = ccr_get32(&r);
        // The bytes are counted in an int on their way in; a larger size
        // could not be consumed in step with the server.
        if (size > (u32)INT_MAX) {
            log_error("netsync_media: impossible size %u announced for a file\n", size);
            net_raise(EXC_MEDIA_IMPOSSIBLE_SIZE);
        }
        entries.push_back({slashes(name), size});
    }
    ccr_deinit(&r);
    return entries;
}

// Returns 1 when the list was worked through and 3 when a file broke off. A result of 1 from
// receiveFile does not stop the loop, since that file's bytes were consumed.
int download(const std::vector<download_entry>& entries, int* received) {
    name_refusals refused;
    int result = 1;
    for (const download_entry& d : entries) {
        char* path = server_file_path(path_to_data_dir, d.name.data(), d.name.size(), &refused);
        int r = receiveFile(server_socket, path, (int)d.size, 1);
        free(path);
        // A download that broke off is a failed phase: reported as done, the
        // user would take the media for complete.
        if (r == 2) {
            close_server_connection();
            result = 3;
            break;
        }
        // Only files written count as received; a refused name did not arrive.
        if (r == 0) (*received)++;
    }
    log_name_refusals(refused, "the media download");
    return result;
}

// Folders made for one download, removed again when it fails.
std::vector<std::string> make_missing_dirs(const std::string& path) {
    std::vector<std::string> made;
    // The search starts at 1 to pass over a leading slash: /db/img/a.png tries /db and then
    // /db/img.
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        std::string dir = path.substr(0, at);
        struct stat st;
        if (stat(dir.c_str(), &st) == 0) continue;
        if (mkdir(dir.c_str(), 0777) == 0) made.push_back(dir);
    }
    return made;
}

}  // namespace

// KiB to bytes: 512 gives 524288.
void set_media_size_limit(int kib) { media_size_limit = (u32)kib << 10; }
int get_media_too_big_count() { return media_too_big; }

void collect_media_refs(const char* text) {
    if (!text) return;
    add_tagged_ref(text, "<img>", "</img>");
    add_tagged_ref(text, "<snd>", "</snd>");
}

int is_media_referenced(const char* relative_path) { return media_refs.count(slashes(relative_path)) ? 1 : 0; }

// The references must be complete before the walk, because media_scan_visit keeps just the files
// found in media_refs.
int scan_media_files(sync_breaks* breaks) {
    media_too_big = 0;
    for (elem* e = elem_list; e; e = e->next) {
        collect_media_refs(e->q);
        collect_media_refs(e->a);
        if (breaks) breaks->offer();
    }
    for (elem_queue* q = queue_list; q; q = q->next) {
        collect_media_refs(q->q);
        collect_media_refs(q->a);
        if (breaks) breaks->offer();
    }
    for (int i = 0; i < categories_count; i++)
        for (const char* img : {categories[i]->qimg, categories[i]->aimg})
            if (img) media_refs.insert(slashes(img));
    media_files.clear();
    if (media_files.capacity() < 256) media_files.reserve(256);
    prefix_length = strlen(path_to_data_dir);
    if (path_to_data_dir[0]) nftw(path_to_data_dir, media_scan_visit, 256, 0);
    return (int)media_files.size();
}

void free_media_scan(sync_breaks* breaks) {
    // A reference a node of its own: a large set goes in parts.
    while (breaks && !media_refs.empty()) {
        media_refs.erase(media_refs.begin());
        breaks->offer();
    }
    media_refs.clear();
    media_files.clear();
}

// Returns 0 when the file is in place, 1 when it was not saved although its bytes were all read,
// and 2 when reading or writing broke off. After 2 the rest of the bytes may still be due on the
// socket, so the connection is out of step.
int receiveFile(int socket, const char* path, int size, int overwrite) {
    std::vector<std::string> made;
    // The file arrives in a temporary of a fixed name beside it, renamed into
    // place only once whole: a download cut off, even by a kill, never leaves
    // a part under the file's name, and the next download of the file takes
    // over what a killed one left.
    replacing_file file;
    if (path) {
        made = make_missing_dirs(path);
        if ((overwrite || !file_exists(path)) && file.open(path) < 0)
            log_error("%s(), cannot open the file %s\n", "receiveFile", path);
    }
    // Without an open file the loop below still reads and drops the bytes, so that the next file
    // starts at the right place. This covers a null path, a failed open and an existing file kept
    // without overwrite.
    int result = file.fd() >= 0 ? 0 : 1;
    unsigned char block[4096];
    for (int left = size; left > 0;) {
        int n = std::min(left, (int)sizeof block);
        if (read_netdata(socket, block, n) != n) {
            log_error("%s(): Error while receiving file %s from server.\n", "receiveFile", path ? path : "(refused)");
            result = 2;
            break;
        }
        int error = 0;
        if (file.fd() >= 0 && !write_fully(file.fd(), block, (size_t)n, &error)) {
            log_error("%s(): Error while saving file \"%s\". strerror=%s\n", "receiveFile", path, strerror(error));
            result = 2;
            break;
        }
        left -= n;
    }
    if (result == 0) {
        // Without overwrite, a file that came under the name meanwhile stays.
        int error = file.commit(0666, replacing_file::KEEP_OLD, overwrite != 0);
        if (error && error != EEXIST)
            log_error("%s(): Error while saving file \"%s\". strerror=%s\n", "receiveFile", path, strerror(error));
        if (error) result = 1;
    }
    // Comes before the rmdir calls, which need the folder of the temporary to be empty.
    file.drop();
    // Deepest folder first, as a parent is not empty until its child is gone; a folder that holds
    // something else stays.
    if (result == 2)
        for (auto it = made.rbegin(); it != made.rend(); ++it) rmdir(it->c_str());
    return result;
}

// Returns 1 when the phase finished, 2 when it failed with net_abort set and 3 on other failures.
// The counts go up file by file, so after a failure they tell how far it came; the three pointers
// may be null.
int netsync_media(int* received, int* sent, int* too_big, int shrink_above_kib) {
    int r_count = 0, s_count = 0;
    int* rc = received ? received : &r_count;
    int* sc = sent ? sent : &s_count;
    *rc = 0;
    *sc = 0;
    // The connection is closed because the exchange stopped midway, and leftover bytes would be
    // taken for the next reply.
    auto failed = [] {
        close_server_connection();
        sync_breaks breaks(sync_part::freeing);
        free_media_scan(&breaks);
        return net_abort ? 2 : 3;
    };
    try {
        if (pending_scan_media) {
            sync_breaks breaks;
            scan_media_files(&breaks);
            pending_scan_media = 0;
        }
        if (too_big) *too_big = media_too_big;
        {
            ccs_stream s;
            ccs_init(&s, server_socket, 0);
            // Three 32-bit values come first, then name length, size, time and name for each file;
            // a file's place here, from 0, is its number in the server's requests.
            ccs_put32(&s, (u32)media_files.size());
            ccs_put32(&s, (u32)shrink_above_kib);
            ccs_put32(&s, media_size_limit);
            for (const media_file& f : media_files) {
                ccs_put16(&s, f.name_length);
                ccs_put32(&s, f.size);
                ccs_put32(&s, f.mtime);
                ccs_putBytes(&s, f.name.data(), f.name_length);
            }
            ccs_finish(&s);
        }
        std::vector<bool> uploaded(media_files.size(), false);
        for (;;) {
            unsigned char b[4];
            if (read_netdata(server_socket, b, 4) != 4) return failed();
            // Read as signed, so that four 0xFF bytes give -1, the mark that no more uploads are
            // asked for.
            int k = (int)le_get32(b);
            if (k == -1) {
                std::vector<download_entry> entries = read_download_entries();
                int result = download(entries, rc);
                sync_breaks breaks(sync_part::freeing);
                free_media_scan(&breaks);
                return result;
            }
            if (k < 0 || (size_t)k >= media_files.size()) {
                log_error("netsync_media: the server asked for file %d of %zu\n", k, media_files.size());
                return failed();
            }
            // Each listed file goes up once; a server asking again would keep
            // the phase going for as long as it likes.
            if (uploaded[(size_t)k]) {
                log_error("netsync_media: the server asked for file %d again\n", k);
                return failed();
            }
            uploaded[(size_t)k] = true;
            upload(media_files[(size_t)k]);
            (*sc)++;
        }
    } catch (const net_exception& e) {
        if (!net_abort) log_error("network exception nr=%d\n", e.nr);
        return failed();
    }
}
