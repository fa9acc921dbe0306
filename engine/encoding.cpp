// Encoding detection (byte-order marks, a UTF-8 test, Polish code-page
// statistics) and the conversion of a file into a temporary UTF-8 copy.
#include "engine/encoding.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

static bool read_whole_file(const char* file, std::string& out) {
    FILE* f = fopen(file, "rbe");
    if (!f) return false;
    char buf[65536];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, got);
    fclose(f);
    return true;
}

// Well-formed UTF-8 only: a byte of an 8-bit code page followed by letters
// must not pass, or its text would be stored as broken UTF-8. Each sequence
// has the continuation bytes 0x80-0xBF, and the ranges its lead byte allows
// rule out overlong forms, surrogates and code points above U+10FFFF.
static bool passes_utf8_test(const std::string& data) {
    const unsigned char* b = (const unsigned char*)data.data();
    const size_t size = data.size();
    for (size_t i = 0; i < size;) {
        unsigned char c = b[i];
        if (c < 0x80) {
            i++;
            continue;
        }
        size_t length;
        unsigned char low = 0x80, high = 0xBF;  // the second byte's range
        if (c >= 0xC2 && c <= 0xDF) length = 2;
        else if (c >= 0xE0 && c <= 0xEF) length = 3, low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        else if (c >= 0xF0 && c <= 0xF4) length = 4, low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
        else return false;
        if (size - i < length || b[i + 1] < low || b[i + 1] > high) return false;
        for (size_t k = 2; k < length; k++)
            if (b[i + k] < 0x80 || b[i + k] > 0xBF) return false;
        i += length;
    }
    return true;
}

// Polish letters give the two code pages away: some sit at places only one of
// them uses, others at places both share.
static int guess_code_page(const std::string& data) {
    bool cp1250_defined = true, no_c1_controls = true;
    long w = 0, iso = 0, common = 0;
    for (unsigned char c : data) {
        if (c == 0x81 || c == 0x88 || c == 0x90 || c == 0x98) cp1250_defined = false;
        if (c >= 0x80 && c <= 0x9F) no_c1_controls = false;
        switch (c) {
            case 0xA5: case 0x8C: case 0x9C: case 0x9F: case 0xB9: case 0x8F: w++; break;
            case 0xA1: case 0xB1: case 0xB6: case 0xBC: case 0xAC: case 0xA6: iso++; break;
            case 0xA3: common += 2; break;  // listed twice among the shared letters
            case 0xF3: case 0xEA: case 0xCA: case 0xB3: case 0xE6: case 0xC6: case 0xF1: case 0xD1: case 0xBF:
                common++;
                break;
            default: break;
        }
    }
    if (cp1250_defined && w > 0 && iso == 0 && 2 * common > w) return ENC_CP1250;
    if (no_c1_controls && iso > 0 && w == 0 && 2 * common > iso) return ENC_ISO8859_2;
    return ENC_UNKNOWN;
}

int detect_text_encoding(const char* file) {
    std::string data;
    if (!read_whole_file(file, data)) return ENC_UTF8;
    if (data.size() >= 4) {
        const unsigned char* b = (const unsigned char*)data.data();
        if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return ENC_UTF8_BOM;
        if (b[0] == 0xFE && b[1] == 0xFF) return ENC_UTF16BE;
        if (b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) return ENC_UTF32LE;
        if (b[0] == 0xFF && b[1] == 0xFE) return ENC_UTF16LE;
        if (b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) return ENC_UTF32BE;
    }
    if (passes_utf8_test(data)) return ENC_UTF8;
    return guess_code_page(data);
}

static bool write_all(int fd, const char* data, size_t len) {
    while (len > 0) {
        ssize_t put = write(fd, data, len);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += put;
        len -= (size_t)put;
    }
    return true;
}

int convert_to_utf8(const char* destination, const char* source, int encoding) {
    const char* from;
    size_t unit;  // bytes skipped over a sequence the codec cannot read
    switch (encoding) {
        case ENC_UTF16BE: from = "UTF-16BE"; unit = 2; break;
        case ENC_UTF16LE: from = "UTF-16LE"; unit = 2; break;
        case ENC_UTF32BE: from = "UTF-32BE"; unit = 4; break;
        case ENC_UTF32LE: from = "UTF-32LE"; unit = 4; break;
        case ENC_ISO8859_2: from = "ISO-8859-2"; unit = 1; break;
        case ENC_CP1250: from = "CP1250"; unit = 1; break;
        default: return 1;
    }
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == (iconv_t)-1) return 1;
    int in = open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        iconv_close(cd);
        return 1;
    }
    int out = open(destination, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        close(in);
        iconv_close(cd);
        return 1;
    }
    static const char replacement[] = "\xEF\xBF\xBD";
    // Blocks of 128 bytes; a sequence cut by a block's end (a surrogate pair,
    // say) is carried over to the next block rather than broken.
    char inbuf[128 + 8];
    char outbuf[1024];
    size_t pending = 0;
    bool ok = true;
    for (;;) {
        ssize_t got = read(in, inbuf + pending, 128);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        char* src = inbuf;
        size_t left = pending + (size_t)got;
        while (left > 0 && ok) {
            char* dst = outbuf;
            size_t room = sizeof outbuf;
            size_t r = iconv(cd, &src, &left, &dst, &room);
            ok = write_all(out, outbuf, (size_t)(dst - outbuf));
            if (r != (size_t)-1 || errno == E2BIG) continue;
            if (errno == EINVAL) break;  // incomplete sequence: wait for more bytes
            size_t skip = left < unit ? left : unit;
            src += skip;
            left -= skip;
            ok = ok && write_all(out, replacement, 3);
        }
        memmove(inbuf, src, left);
        pending = left;
        if (!ok) break;
    }
    if (ok && pending > 0) write_all(out, replacement, 3);
    close(in);
    close(out);
    iconv_close(cd);
    return 0;
}

utf8File::utf8File(const char* file, const char* temporary) : isTemporary(false) {
    int encoding = detect_text_encoding(file);
    switch (encoding) {
        case ENC_UTF8:
        case ENC_UTF8_BOM:
            path = file;
            break;
        case ENC_UNKNOWN:
            break;
        default:
            convert_to_utf8(temporary, file, encoding);
            path = temporary;
            isTemporary = true;
            break;
    }
}

utf8File::~utf8File() {
    if (isTemporary) unlink(path.c_str());
}
