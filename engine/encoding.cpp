// Encoding detection (byte-order marks, a UTF-8 test, Polish code-page
// letters), taken a part at a time over the file opened once, and the
// reading of that file as UTF-8, converted as it is read.
#include "engine/encoding.h"
#include "engine/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

int (*text_file_read_fault)(size_t offset) = nullptr;

namespace {
// Bytes the detection reads at once.
const size_t kDetectChunk = 64u << 10;
// Bytes of the file a converting reading reads and converts at once.
const size_t kConvertBlock = 64u << 10;

// The converter's name of an encoding that converts; null for UTF-8 and
// unknown text.
const char* converter_name(int encoding) {
    switch (encoding) {
    case ENC_UTF16BE: return "UTF-16BE";
    case ENC_UTF16LE: return "UTF-16LE";
    case ENC_UTF32BE: return "UTF-32BE";
    case ENC_UTF32LE: return "UTF-32LE";
    case ENC_ISO8859_2: return "ISO-8859-2";
    case ENC_CP1250: return "CP1250";
    default: return nullptr;
    }
}

bool read_as_it_is(int encoding) { return encoding == ENC_UTF8 || encoding == ENC_UTF8_BOM; }

// Polish letters give the two code pages away: some sit at places only one
// of them uses, others at places both share. `count` holds how often each
// byte value occurs in the file.
int guess_code_page(const std::vector<size_t>& count) {
    const bool cp1250_defined = !count[0x81] && !count[0x88] && !count[0x90] && !count[0x98];
    bool no_c1_controls = true;
    for (int c = 0x80; c <= 0x9F; c++) no_c1_controls = no_c1_controls && !count[c];
    auto sum = [&count](std::initializer_list<int> bytes) {
        size_t n = 0;
        for (int c : bytes) n += count[c];
        return n;
    };
    const size_t w = sum({0xA5, 0x8C, 0x9C, 0x9F, 0xB9, 0x8F});
    const size_t iso = sum({0xA1, 0xB1, 0xB6, 0xBC, 0xAC, 0xA6});
    // 0xA3 is listed twice among the shared letters.
    const size_t common = sum({0xF3, 0xA3, 0xEA, 0xCA, 0xB3, 0xA3, 0xE6, 0xC6, 0xF1, 0xD1, 0xBF});
    if (cp1250_defined && w > 0 && iso == 0 && 2 * common > w) return ENC_CP1250;
    if (no_c1_controls && iso > 0 && w == 0 && 2 * common > iso) return ENC_ISO8859_2;
    return ENC_UNKNOWN;
}
}  // namespace

text_file::text_file(const char* path, bool regular_only, link_at_name link) : path_(path) {
    struct stat st;
    fd_ = regular_only ? open_regular_file(path, &st, link) : open(path, O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        open_errno_ = errno;
        return;
    }
    seekable_ = regular_only || (fstat(fd_, &st) == 0 && S_ISREG(st.st_mode));
    size_ = seekable_ ? (size_t)st.st_size : 0;
}

text_file::~text_file() {
    if (fd_ >= 0) close(fd_);
}

const char* text_file::why_unreadable() const {
    if (fd_ >= 0) return "its encoding cannot be converted to UTF-8";
    return open_errno_ ? strerror(open_errno_) : "not a regular file";
}

// What is not seekable is read once, from its start: its offsets are those
// of that one reading.
static size_t read_fully(int fd, void* buf, size_t n, int* error) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = read(fd, (char*)buf + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) *error = errno;
        if (r <= 0) break;
        got += (size_t)r;
    }
    return got;
}

size_t text_file::read_at(void* buf, size_t n, size_t offset, int* error) {
    int fault = text_file_read_fault ? text_file_read_fault(offset) : 0;
    size_t got = fault ? 0 : seekable_ ? pread_fully(fd_, buf, n, offset, &fault) : read_fully(fd_, buf, n, &fault);
    if (fault) {
        *error = fault;
        if (!read_errno_) read_errno_ = fault;
    }
    return got;
}

void text_file::note_invalid(size_t line) {
    if (!read_errno_) read_errno_ = EILSEQ;
    if (!invalid_line_) invalid_line_ = line;
}

size_t utf8_check::take(const unsigned char* b, size_t got) {
    for (size_t i = 0; i < got;) {
        const unsigned char c = b[i];
        if (continuations_) {
            if (c < low_ || c > high_) return i;
            low_ = 0x80, high_ = 0xBF;
            continuations_--;
            i++;
            continue;
        }
        if (c < 0x80) {
            // Plain ASCII, the most of most files, eight bytes at a time.
            for (uint64_t eight; i + 8 <= got; i += 8) {
                memcpy(&eight, b + i, 8);
                if (eight & 0x8080808080808080ull) break;
            }
            while (i < got && b[i] < 0x80) i++;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            continuations_ = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            continuations_ = 2;
            low_ = c == 0xE0 ? 0xA0 : 0x80;
            high_ = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            continuations_ = 3;
            low_ = c == 0xF0 ? 0x90 : 0x80;
            high_ = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        i++;
    }
    return got;
}

bool text_file::detect_encoding(size_t bytes) {
    if (phase_ == DETECT_DONE) return true;
    int error = 0;
    if (fd_ < 0) {
        phase_ = DETECT_DONE;
        return true;
    }
    if (phase_ == DETECT_MARKS) {
        // A file of fewer than four bytes has no mark.
        unsigned char b[4];
        int marked = ENC_UNKNOWN;  // none
        if (read_at(b, 4, 0, &error) == 4) {
            if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) marked = ENC_UTF8_BOM;
            else if (b[0] == 0xFE && b[1] == 0xFF) marked = ENC_UTF16BE;
            else if (b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) marked = ENC_UTF32LE;
            else if (b[0] == 0xFF && b[1] == 0xFE) marked = ENC_UTF16LE;
            else if (b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) marked = ENC_UTF32BE;
        }
        if (error || marked != ENC_UNKNOWN) {
            if (!error) encoding_ = marked;
            phase_ = DETECT_DONE;
            return true;
        }
        phase_ = DETECT_UTF8;
    }
    chunk_.resize(kDetectChunk);
    for (size_t budget = bytes; phase_ != DETECT_DONE;) {
        if (budget == 0) return false;
        const size_t want = std::min(budget, kDetectChunk);
        budget -= want;
        const size_t got = read_at(chunk_.data(), want, detected_to_, &error);
        if (error) {
            phase_ = DETECT_DONE;
            break;
        }
        detected_to_ += got;
        const bool end = got < want;
        if (phase_ == DETECT_UTF8) {
            // Well-formed UTF-8 only: a byte of an 8-bit code page followed
            // by letters must not pass, or its text would be stored as
            // broken UTF-8. A sequence the file's end cuts short fails too.
            if (utf8_.take(chunk_.data(), got) == got && !(end && utf8_.inside())) {
                if (end) phase_ = DETECT_DONE;
                continue;
            }
            phase_ = DETECT_LETTERS;
            detected_to_ = 0;
            letters_.assign(256, 0);
            continue;
        }
        for (size_t i = 0; i < got; i++) letters_[chunk_[i]]++;
        if (end) {
            encoding_ = guess_code_page(letters_);
            phase_ = DETECT_DONE;
        }
    }
    chunk_ = std::vector<unsigned char>();
    return true;
}

bool text_file::convertible() const {
    if (read_as_it_is(encoding_)) return true;
    const char* name = converter_name(encoding_);
    if (!name) return false;
    iconv_t cd = iconv_open("UTF-8", name);
    if (cd == (iconv_t)-1) return false;
    iconv_close(cd);
    return true;
}

size_t text_file::utf8_size() const { return fd_ >= 0 && read_as_it_is(encoding_) ? size_ : 0; }

int detect_text_encoding(const char* file) {
    text_file f(file);
    f.detect_encoding(SIZE_MAX);
    return f.read_errno() ? ENC_UTF8 : f.encoding();
}

const char* encoding_name(int encoding) {
    if (encoding == ENC_CP1250) return "Windows-1250";
    if (read_as_it_is(encoding)) return "UTF-8";
    return converter_name(encoding);
}

text_reading::text_reading(text_file& file) : file_(file), converter_((void*)(iconv_t)-1) {
    if (!file.opened()) return;
    // Without its mark a text is taken for UTF-8 only once the whole of it
    // passed the test; a marked one is taken at its word, and checked as
    // it is read.
    checked_ = file.encoding() == ENC_UTF8_BOM;
    const char* name = converter_name(file.encoding());
    if (name) {
        iconv_t cd = iconv_open("UTF-8", name);
        if (cd == (iconv_t)-1) return;
        converter_ = (void*)cd;
        in_.resize(kConvertBlock + 8);
    } else if (file.encoding() == ENC_UNKNOWN) {
        return;
    }
    ready_ = true;
}

text_reading::~text_reading() {
    if (converter_ != (void*)(iconv_t)-1) iconv_close((iconv_t)converter_);
}

void text_reading::restart() {
    offset_ = handed_ = pending_ = out_at_ = lines_ = 0;
    utf8_ = utf8_check();
    out_.clear();
    at_end_ = false;
    failed_ = 0;
    if (converter_ != (void*)(iconv_t)-1) iconv((iconv_t)converter_, nullptr, nullptr, nullptr, nullptr);
}

size_t text_reading::read(char* buf, size_t n) {
    if (!ready_ || failed_) return 0;
    size_t done = 0;
    if (converter_ == (void*)(iconv_t)-1) {
        int error = 0;
        done = file_.read_at(buf, n, offset_, &error);
        offset_ += done;
        failed_ = error;
        if (checked_ && !failed_) {
            const size_t good = utf8_.take((const unsigned char*)buf, done);
            const bool cut = good == done && done < n && utf8_.inside();  // the text ends inside a sequence
            if (good < done || cut) {
                fail_invalid(buf, good);
                return 0;
            }
            lines_ += (size_t)std::count(buf, buf + done, '\n');
        }
    } else {
        while (done < n && !failed_) {
            if (out_at_ == out_.size()) {
                if (at_end_) break;
                convert_block();
                continue;
            }
            const size_t take = std::min(n - done, out_.size() - out_at_);
            memcpy(buf + done, out_.data() + out_at_, take);
            out_at_ += take;
            done += take;
        }
    }
    handed_ += done;
    return done;
}

void text_reading::fail_invalid(const char* before, size_t bytes) {
    failed_ = EILSEQ;
    file_.note_invalid(lines_ + (size_t)std::count(before, before + bytes, '\n') + 1);
    out_.clear();
    out_at_ = 0;
}

// Each sequence is converted whole: one that a block's end cuts (a
// surrogate pair, say) waits for the next block; one the converter cannot
// read, or that the file's end cuts, fails the reading.
void text_reading::convert_block() {
    lines_ += (size_t)std::count(out_.begin(), out_.end(), '\n');
    out_.clear();
    out_at_ = 0;
    int error = 0;
    const size_t got = file_.read_at(in_.data() + pending_, kConvertBlock, offset_, &error);
    offset_ += got;
    if (error) {
        failed_ = error;
        return;
    }
    if (got == 0) {
        at_end_ = true;
        if (pending_ > 0) fail_invalid(nullptr, 0);
        pending_ = 0;
        return;
    }
    iconv_t cd = (iconv_t)converter_;
    char* src = in_.data();
    size_t left = pending_ + got;
    char block[16384];
    while (left > 0) {
        char* dst = block;
        size_t room = sizeof block;
        const size_t r = iconv(cd, &src, &left, &dst, &room);
        out_.append(block, (size_t)(dst - block));
        if (r != (size_t)-1 || errno == E2BIG) continue;
        if (errno == EINVAL) break;  // an incomplete sequence: the next block completes it
        fail_invalid(out_.data(), out_.size());
        return;
    }
    memmove(in_.data(), src, left);
    pending_ = left;
}

namespace {
ssize_t reading_read(void* cookie, char* buf, size_t size) {
    text_reading* r = static_cast<text_reading*>(cookie);
    const size_t got = r->read(buf, size);
    if (got == 0 && r->failed()) {
        errno = r->failed();
        return -1;
    }
    return (ssize_t)got;
}

// Only the start can be gone back to (rewind), and the place told.
int reading_seek(void* cookie, off64_t* at, int whence) {
    text_reading* r = static_cast<text_reading*>(cookie);
    if (whence == SEEK_SET && *at == 0) {
        r->restart();
        return 0;
    }
    if (whence == SEEK_CUR && *at == 0) {
        *at = (off64_t)r->position();
        return 0;
    }
    errno = ESPIPE;
    return -1;
}

int reading_close(void* cookie) {
    delete static_cast<text_reading*>(cookie);
    return 0;
}
}  // namespace

FILE* text_file::open_stream() {
    text_reading* reading = new text_reading(*this);
    if (!reading->ready()) {
        delete reading;
        errno = fd_ < 0 ? open_errno_ : EINVAL;
        return nullptr;
    }
    FILE* f = fopencookie(reading, "r", cookie_io_functions_t{reading_read, nullptr, reading_seek, reading_close});
    if (!f) {
        delete reading;
        return nullptr;
    }
    return lend_io_buffer(f);
}
