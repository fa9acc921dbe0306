// The file lists' image previews: their decoding into plain memory (JPEG
// through libjpeg's scaled decoding, PNG through libpng row by row, the
// other types through the toolkit's readers), the one helper thread that
// decodes what the lists ask for, and the cache of what it made.
#include "framework/image_previews.h"
#include "framework/image_files.h"
#include "engine/helper_thread.h"
#include "framework/path_utils.h"

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <fcntl.h>
#include <list>
#include <map>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <system_error>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include <jpeglib.h>
#include <png.h>

std::atomic<bool> previewDecodingHeld{false};
std::atomic<long> previewDecodesBegun{0};
std::atomic<long> previewDecodesEnded{0};

namespace {

// Shrinks an image given row by row into its preview: each pixel of the
// preview is the mean of the image's pixels it covers. The image may come
// already scaled down (a JPEG's decoder scales by 1/2, 1/4 or 1/8), to no
// less than the preview's size.
class previewShrinker {
public:
    // rows x columns: the image as it comes; into: the preview, sized.
    previewShrinker(FXint columns, FXint rows, previewImage& into)
        : preview(into), height(rows), columnTo(size_t(columns)), sums(size_t(into.width) * into.height * 4, 0),
          counts(size_t(into.width) * into.height, 0) {
        for (FXint x = 0; x < columns; x++) columnTo[size_t(x)] = FXint(long(x) * into.width / columns);
    }
    // Row y of the image.
    void add(FXint y, const FXColor* row) {
        const size_t first = size_t(long(y) * preview.height / height) * size_t(preview.width);
        for (size_t x = 0; x < columnTo.size(); x++) {
            const size_t at = first + size_t(columnTo[x]);
            const FXColor c = row[x];
            unsigned long long* sum = &sums[at * 4];
            sum[0] += FXREDVAL(c);
            sum[1] += FXGREENVAL(c);
            sum[2] += FXBLUEVAL(c);
            sum[3] += FXALPHAVAL(c);
            counts[at]++;
        }
    }
    // The preview's pixels, of the rows given.
    void finish() {
        preview.pixels.assign(counts.size(), 0);
        for (size_t i = 0; i < counts.size(); i++) {
            const unsigned long long n = std::max(counts[i], 1ULL);
            const unsigned long long* sum = &sums[i * 4];
            preview.pixels[i] = FXRGBA(sum[0] / n, sum[1] / n, sum[2] / n, sum[3] / n);
        }
    }

private:
    previewImage& preview;                 // the preview made, its size set
    FXint height;                          // the image's rows
    std::vector<FXint> columnTo;           // the preview's column of each of the image's columns
    std::vector<unsigned long long> sums;  // the red, green, blue and alpha sums of each pixel of the preview
    std::vector<unsigned long long> counts;  // the image's pixels added to each
};

// The size of the preview of a width x height image: as it is when no side
// is over size, else its longer side size and the other in proportion.
void previewSize(FXint width, FXint height, FXint size, previewImage& preview) {
    preview.width = width;
    preview.height = height;
    if (width <= size && height <= size) return;
    if (width > height) {
        preview.height = FXMAX(1, FXint(long(height) * size / width));
        preview.width = size;
    } else {
        preview.width = FXMAX(1, FXint(long(width) * size / height));
        preview.height = size;
    }
}

// A copy of the open file's descriptor as a stream at its start, for the
// libraries' readers; null when none can be had.
FILE* streamOf(int fd) {
    int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return nullptr;
    FILE* file = fdopen(copy, "rb");
    if (!file) {
        close(copy);
        return nullptr;
    }
    rewind(file);
    return file;
}

// One decoded row of 3 (RGB) or 4 (RGBA) bytes a pixel, as the toolkit's
// pixels in `pixels` (a row long), to the preview.
void addRow(previewShrinker& shrink, std::vector<FXColor>& pixels, FXint y, const unsigned char* row, int channels) {
    for (size_t x = 0; x < pixels.size(); x++) {
        const unsigned char* p = row + x * size_t(channels);
        pixels[x] = FXRGBA(p[0], p[1], p[2], channels == 4 ? p[3] : 255);
    }
    shrink.add(y, pixels.data());
}

// What a JPEG decode keeps beyond the decoder's own frame: everything a
// failure's jump must leave in a state the caller can free.
struct jpegDecode {
    jpeg_decompress_struct decoder;     // libjpeg's state
    jpeg_error_mgr errors;              // its error handling, which jumps to `failed`
    jmp_buf failed;                     // where a failure of the decoder lands
    std::vector<JSAMPLE> row;           // one row as the decoder gives it, RGB
    std::vector<FXColor> pixels;        // the same row as the toolkit's pixels
    std::unique_ptr<previewShrinker> shrink;  // the preview being made
};

void jpegFailed(j_common_ptr decoder) {
    longjmp(reinterpret_cast<jpegDecode*>(decoder->client_data)->failed, 1);
}

void jpegWarned(j_common_ptr, int) {}

// Decodes the JPEG in file into the preview, scaled by 1/2, 1/4 or 1/8 by
// the decoder where the preview still fits in what it gives. A failure
// lands back at the jump with d's state alone: no local set after it is
// read there.
bool decodeJpegInto(FILE* file, FXint size, jpegDecode* d, previewImage& preview) {
    d->decoder.err = jpeg_std_error(&d->errors);
    d->errors.error_exit = jpegFailed;
    d->errors.emit_message = jpegWarned;
    d->decoder.client_data = d;
    if (setjmp(d->failed)) {
        jpeg_destroy_decompress(&d->decoder);
        return false;
    }
    jpeg_create_decompress(&d->decoder);
    jpeg_stdio_src(&d->decoder, file);
    jpeg_read_header(&d->decoder, TRUE);
    previewSize(FXint(d->decoder.image_width), FXint(d->decoder.image_height), size, preview);
    d->decoder.out_color_space = JCS_RGB;
    d->decoder.dct_method = JDCT_IFAST;
    d->decoder.do_fancy_upsampling = FALSE;
    d->decoder.scale_num = 1;
    d->decoder.scale_denom = 1;
    for (unsigned denom = 8; denom > 1; denom /= 2)
        if ((d->decoder.image_width + denom - 1) / denom >= unsigned(preview.width) &&
            (d->decoder.image_height + denom - 1) / denom >= unsigned(preview.height)) {
            d->decoder.scale_denom = denom;
            break;
        }
    jpeg_start_decompress(&d->decoder);
    const FXint columns = FXint(d->decoder.output_width), rows = FXint(d->decoder.output_height);
    d->row.resize(size_t(columns) * 3);
    d->pixels.resize(size_t(columns));
    d->shrink.reset(new previewShrinker(columns, rows, preview));
    while (d->decoder.output_scanline < d->decoder.output_height) {
        const FXint y = FXint(d->decoder.output_scanline);
        JSAMPROW row = d->row.data();
        if (jpeg_read_scanlines(&d->decoder, &row, 1) != 1) break;
        addRow(*d->shrink, d->pixels, y, d->row.data(), 3);
    }
    jpeg_destroy_decompress(&d->decoder);
    d->shrink->finish();
    return true;
}

// What a PNG decode keeps, for the same reason as jpegDecode's.
struct pngDecode {
    png_structp decoder = nullptr;            // libpng's state
    png_infop info = nullptr;                 // the image's header
    std::vector<png_byte> image;              // the rows, RGBA: one, or all of an interlaced image
    std::vector<png_bytep> rows;              // each row's start in image, for an interlaced image
    std::vector<FXColor> pixels;              // a row as the toolkit's pixels
    std::unique_ptr<previewShrinker> shrink;  // the preview being made
};

void pngFailed(png_structp decoder, png_const_charp) {
    png_longjmp(decoder, 1);
}

void pngWarned(png_structp, png_const_charp) {}

// Decodes the PNG in file into the preview: row by row, or whole when it is
// interlaced (its rows come in passes). A failure lands back at the jump
// with d's state alone, as a JPEG's does.
bool decodePngInto(FILE* file, FXint size, pngDecode* d, previewImage& preview) {
    d->decoder = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarned);
    if (!d->decoder) return false;
    d->info = png_create_info_struct(d->decoder);
    if (!d->info) {
        png_destroy_read_struct(&d->decoder, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(d->decoder))) {
        png_destroy_read_struct(&d->decoder, &d->info, nullptr);
        return false;
    }
    png_set_user_limits(d->decoder, png_uint_32(maxImageSide), png_uint_32(maxImageSide));
    png_init_io(d->decoder, file);
    png_read_info(d->decoder, d->info);
    const FXint columns = FXint(png_get_image_width(d->decoder, d->info));
    const FXint rows = FXint(png_get_image_height(d->decoder, d->info));
    previewSize(columns, rows, size, preview);
    png_set_expand(d->decoder);
    png_set_strip_16(d->decoder);
    png_set_gray_to_rgb(d->decoder);
    png_set_add_alpha(d->decoder, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(d->decoder);
    png_read_update_info(d->decoder, d->info);
    const size_t rowBytes = size_t(columns) * 4;
    if (png_get_rowbytes(d->decoder, d->info) != rowBytes) png_error(d->decoder, "not RGBA");
    d->pixels.resize(size_t(columns));
    d->shrink.reset(new previewShrinker(columns, rows, preview));
    if (passes == 1) {
        d->image.resize(rowBytes);
        for (FXint y = 0; y < rows; y++) {
            png_read_row(d->decoder, d->image.data(), nullptr);
            addRow(*d->shrink, d->pixels, y, d->image.data(), 4);
        }
    } else {
        d->image.resize(rowBytes * size_t(rows));
        d->rows.resize(size_t(rows));
        for (FXint y = 0; y < rows; y++) d->rows[size_t(y)] = &d->image[rowBytes * size_t(y)];
        png_read_image(d->decoder, d->rows.data());
        for (FXint y = 0; y < rows; y++) addRow(*d->shrink, d->pixels, y, d->rows[size_t(y)], 4);
    }
    png_destroy_read_struct(&d->decoder, &d->info, nullptr);
    d->shrink->finish();
    return true;
}

// The other types, read whole by the toolkit's reader into plain memory.
bool decodeWholeInto(int fd, imageFileType type, FXint size, previewImage& preview) {
    checkedImageStream stream;
    if (!stream.openOn(fd)) return false;
    FXColor* data = nullptr;
    FXint width = 0, height = 0, spotX = 0, spotY = 0;
    bool read = false;
    switch (type) {
        case IMAGE_FILE_BMP:
            read = fxloadBMP(stream, data, width, height);
            break;
        case IMAGE_FILE_ICO:
            read = fxloadICO(stream, data, width, height, spotX, spotY);
            break;
        case IMAGE_FILE_GIF:
            read = fxloadGIF(stream, data, width, height);
            break;
        default:
            break;
    }
    stream.close();
    read = read && data && width > 0 && height > 0;
    if (read) {
        previewSize(width, height, size, preview);
        previewShrinker shrink(width, height, preview);
        for (FXint y = 0; y < height; y++) shrink.add(y, data + size_t(y) * size_t(width));
        shrink.finish();
    }
    FXFREE(&data);
    return read;
}

bool decodeAs(imageFileType type, int fd, FXint size, previewImage& preview) {
    if (type != IMAGE_FILE_JPEG && type != IMAGE_FILE_PNG) return decodeWholeInto(fd, type, size, preview);
    FILE* file = streamOf(fd);
    if (!file) return false;
    bool made;
    if (type == IMAGE_FILE_JPEG) {
        std::unique_ptr<jpegDecode> d(new jpegDecode());
        made = decodeJpegInto(file, size, d.get(), preview);
    } else {
        std::unique_ptr<pngDecode> d(new pngDecode);
        made = decodePngInto(file, size, d.get(), preview);
    }
    fclose(file);
    return made;
}

}  // namespace

bool decodePreview(const FXString& path, FXint size, previewImage& preview) {
    if (size < 1) return false;
    while (previewDecodingHeld) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return readCheckedImage(path, [&](imageFileType type, int fd) {
        return type != IMAGE_FILE_NONE && decodeAs(type, fd, size, preview);
    });
}

namespace {

// The most the cache holds, in bytes of pixels and paths: some 4,000
// previews of the toolkit's 32 pixels, far more than a folder's window shows.
const size_t maxCacheBytes = size_t(16) << 20;

// A file as it is now: a preview made of it stands for it while these hold.
struct fileVersion {
    std::string path;       // the file's absolute path
    FXint size = 0;         // the preview's largest side asked, in pixels
    long long bytes = 0;    // the file's length
    long long changed = 0;  // its modification time, in nanoseconds since 1970
    // The cache's and the queue's key.
    std::string key() const {
        return path + '\n' + std::to_string(size) + '\n' + std::to_string(bytes) + '\n' + std::to_string(changed);
    }
};

// A preview asked of the helper.
struct previewJob {
    fileVersion file;                   // the file, as it was when asked for
    std::string folder;                 // its folder
    std::vector<previewAsker> askers;   // those waiting for it
};

// What the cache holds of one file's version.
struct cachedPreview {
    std::string key;       // its version's key
    bool made = false;     // whether the file gave a preview
    previewImage preview;  // the preview, when made
    // What it costs the cache, in bytes.
    size_t bytes() const { return key.size() + preview.pixels.size() * sizeof(FXColor) + 64; }
};

// One asker's state.
struct askerState {
    FXGUISignal* made = nullptr;      // signalled when previews it asked for are made
    bool signalled = false;           // signalled and not yet taken
    std::string folder;               // the folder it asks in now
    std::vector<std::string> ready;   // the paths of previews made for it and not yet taken
};

// The previews' process-wide state, shared by the event loop and the
// helper thread under `lock`. It is never freed: a helper still decoding
// when the program ends must find it there.
struct previewState {
    std::mutex lock;                                  // guards everything below
    std::list<previewJob> queue;                      // the previews asked for, in order
    std::unordered_map<std::string, std::list<previewJob>::iterator> queued;  // the queue by key
    previewJob* decoding = nullptr;                   // the job the helper decodes, out of the queue
    bool helperRunning = false;                       // whether the helper thread is there
    std::map<previewAsker, askerState> askers;        // the askers that have not ended
    previewAsker lastAsker = 0;                       // the number of the latest asker
    std::list<cachedPreview> cache;                   // what was made, most recently used first
    std::unordered_map<std::string, std::list<cachedPreview>::iterator> cached;  // the cache by key
    size_t cacheBytes = 0;                            // what the cache holds, in cachedPreview::bytes
};

previewState& previews() {
    static previewState* state = new previewState;
    return *state;
}

// Keeps what was made of the file, dropping the least recently used beyond
// the cache's bound.
void cacheLocked(previewState& s, const std::string& key, bool made, previewImage& preview) {
    if (s.cached.count(key)) return;
    cachedPreview entry;
    entry.key = key;
    entry.made = made;
    if (made) entry.preview = std::move(preview);
    s.cacheBytes += entry.bytes();
    s.cache.push_front(std::move(entry));
    s.cached[key] = s.cache.begin();
    while (s.cacheBytes > maxCacheBytes && s.cache.size() > 1) {
        s.cacheBytes -= s.cache.back().bytes();
        s.cached.erase(s.cache.back().key);
        s.cache.pop_back();
    }
}

// Takes the asker off the queued jobs outside `folder`, and drops the jobs
// no one waits for.
void keepFolderLocked(previewState& s, previewAsker asker, const std::string& folder) {
    for (auto job = s.queue.begin(); job != s.queue.end();) {
        std::vector<previewAsker>& askers = job->askers;
        if (job->folder != folder) askers.erase(std::remove(askers.begin(), askers.end(), asker), askers.end());
        if (askers.empty()) {
            s.queued.erase(job->file.key());
            job = s.queue.erase(job);
        } else {
            ++job;
        }
    }
}

// The helper thread: decodes the queue's previews in turn, outside the
// lock, into the cache, and tells their askers; it ends when the queue is
// empty.
void decodeQueue() {
    // A batch thread: on a busy machine the event loop, which wakes to
    // answer the user, takes the processor before it.
    sched_param batch = {};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
    previewState& s = previews();
    std::unique_lock<std::mutex> hold(s.lock);
    while (!s.queue.empty()) {
        previewJob job = std::move(s.queue.front());
        s.queue.pop_front();
        const std::string key = job.file.key();
        s.queued.erase(key);
        s.decoding = &job;
        hold.unlock();
        previewDecodesBegun++;
        previewImage preview;
        const bool made = decodePreview(job.file.path.c_str(), job.file.size, preview);
        hold.lock();
        s.decoding = nullptr;
        cacheLocked(s, key, made, preview);
        for (previewAsker asker : job.askers) {
            auto found = s.askers.find(asker);
            if (found == s.askers.end()) continue;
            askerState& a = found->second;
            a.ready.push_back(job.file.path);
            if (!a.signalled) a.made->signal();
            a.signalled = true;
        }
        previewDecodesEnded++;
    }
    s.helperRunning = false;
}

}  // namespace

previewAsker previewAskerStart(FXGUISignal* made) {
    previewState& s = previews();
    std::lock_guard<std::mutex> hold(s.lock);
    previewAsker asker = ++s.lastAsker;
    s.askers[asker].made = made;
    return asker;
}

void previewAskerEnd(previewAsker asker) {
    previewState& s = previews();
    std::lock_guard<std::mutex> hold(s.lock);
    keepFolderLocked(s, asker, std::string());
    if (s.decoding) {
        std::vector<previewAsker>& askers = s.decoding->askers;
        askers.erase(std::remove(askers.begin(), askers.end(), asker), askers.end());
    }
    s.askers.erase(asker);
}

previewAnswer findPreview(previewAsker asker, const FXString& path, FXint size, previewImage& preview) {
    struct stat st;
    if (size < 1 || stat(path.text(), &st) != 0 || !S_ISREG(st.st_mode)) return PREVIEW_NONE;
    fileVersion file;
    file.path = path.text();
    file.size = size;
    file.bytes = st.st_size;
    file.changed = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    const std::string key = file.key();
    previewState& s = previews();
    std::lock_guard<std::mutex> hold(s.lock);
    auto cached = s.cached.find(key);
    if (cached != s.cached.end()) {
        s.cache.splice(s.cache.begin(), s.cache, cached->second);
        if (!cached->second->made) return PREVIEW_NONE;
        preview = cached->second->preview;
        return PREVIEW_MADE;
    }
    auto found = s.askers.find(asker);
    if (found == s.askers.end()) return PREVIEW_NONE;
    const std::string folder = folderName(FXPath::directory(path)).text();
    if (found->second.folder != folder) {
        keepFolderLocked(s, asker, folder);
        found->second.folder = folder;
    }
    previewJob* job = nullptr;
    auto queued = s.queued.find(key);
    if (queued != s.queued.end()) {
        job = &*queued->second;
    } else if (s.decoding && s.decoding->file.key() == key) {
        job = s.decoding;
    } else {
        s.queue.push_back(previewJob{file, folder, {}});
        s.queued[key] = std::prev(s.queue.end());
        job = &s.queue.back();
    }
    if (std::find(job->askers.begin(), job->askers.end(), asker) == job->askers.end()) job->askers.push_back(asker);
    if (!s.helperRunning) {
        // Without a thread the job waits in the queue for the next one asked.
        try {
            start_helper_thread("previews", decodeQueue).detach();
            s.helperRunning = true;
        } catch (const std::system_error&) {
        }
    }
    return PREVIEW_PENDING;
}

std::vector<FXString> previewsMade(previewAsker asker, const FXString& folder) {
    previewState& s = previews();
    std::lock_guard<std::mutex> hold(s.lock);
    std::vector<FXString> made;
    auto found = s.askers.find(asker);
    if (found == s.askers.end()) return made;
    askerState& a = found->second;
    const std::string named = folder.empty() ? std::string() : folderName(folder).text();
    if (a.folder != named) {
        keepFolderLocked(s, asker, named);
        a.folder = named;
    }
    for (const std::string& path : a.ready) made.push_back(path.c_str());
    a.ready.clear();
    a.signalled = false;
    return made;
}
