// Item texts turned into one-line captions and plain searchable text, the image
// path of a text, UTF-8 lower-casing, the short form of a text for labels and
// a text made safe for a label.
#include "framework/text_utils.h"
#include <FXTextCodec.h>

#include <cstdlib>
#include <cstring>

bool startsWith(const char* s, const char* prefix) {
    return strncmp(s, prefix, strlen(prefix)) == 0;
}

namespace {

bool isOneOf(char c, const char* set) {
    return c != 0 && strchr(set, c) != nullptr;
}

}  // namespace

int plainCaption(char* dst, const char* text, int dstSize) {
    int s = 0, d = 0, count = 0;
    for (;;) {
        if (text[s] == 0 || d >= dstSize) break;
        char c = text[s];
        if (c != '<') {
            dst[d++] = c == '\n' ? ' ' : c;
            count++;
            s++;
            continue;
        }
        const char* t = text + s;
        if (isOneOf(t[1], "bus") && t[2] == '>') {
            s += 3;
        } else if (t[1] == '/' && isOneOf(t[2], "asbu") && t[3] == '>') {
            s += 4;
        } else if (startsWith(t + 1, "span style=") || startsWith(t + 1, "a href=")) {
            // The '>' is looked for only after the tag's name, never past the text's end.
            const char* close = strchr(t + (t[1] == 's' ? 12 : 7), '>');
            if (!close) break;
            s = int(close - text) + 1;
        } else if (startsWith(t + 1, "/span>")) {
            s += 7;
        } else if (startsWith(t + 1, "img>") || startsWith(t + 1, "snd>")) {
            break;
        } else if (startsWith(t + 1, "exec>")) {
            for (const char* m = "<exec"; *m && d < dstSize; m++) dst[d++] = *m;
            const char* end = strstr(t + 6, "</exec>");
            s = end ? int(end - text) + 7 : s + 5;
        } else {
            dst[d++] = '<';
            count++;
            s++;
        }
    }
    dst[d] = 0;
    return count;
}

std::string plainQAKey(const char* q, const char* a) {
    static char buffer[8192];
    plainCaption(buffer, q ? q : "", 8191);
    // A caption holds no NUL byte: it parts the two unmistakably.
    std::string key = buffer;
    key += '\0';
    plainCaption(buffer, a ? a : "", 8191);
    return key + buffer;
}

void lowerText(FXString& text) {
    char* p = &text[0];
    const FXint n = text.length();
    for (FXint i = 0, step = 1; i < n; i += step) {
        const unsigned char b = static_cast<unsigned char>(p[i]);
        step = 1;
        if (b < 0x80) {
            if (b >= 'A' && b <= 'Z') p[i] = char(b + ('a' - 'A'));
            continue;
        }
        // A character whose lower case takes as many bytes, as nearly every
        // one's does, is lowered where it stands; from any other on, the
        // rest of the text is made anew.
        const long c = utf8CharAt(p + i, n - i, step);
        if (c >= 0) {
            const FXwchar lower = FX::Unicode::toLower(static_cast<FXwchar>(c));
            if (lower == static_cast<FXwchar>(c)) continue;
            FXchar utf[6];
            if (FXTextCodec::wc2utf(utf, sizeof(utf), lower) == step) {
                memcpy(p + i, utf, size_t(step));
                continue;
            }
        }
        std::string rest;
        if (lowerUtf8(p + i, n - i, rest)) {
            FXString lowered(p, i);
            lowered.append(rest.data(), static_cast<FXint>(rest.size()));
            text = lowered;
        } else {
            // The toolkit reads text that is not UTF-8 its own way; what is
            // lowered before it it lowers alike.
            text.lower();
        }
        return;
    }
}

namespace {

// The code point of the well-formed UTF-8 sequence of `step` bytes at p
// (2 to 4), or -1 when it is not one: a missing or wrong continuation
// byte, an overlong form, a surrogate or a value beyond U+10FFFF.
long wellFormedChar(const unsigned char* p, int step) {
    long c = p[0] & (0x7F >> step);
    for (int k = 1; k < step; k++) {
        if ((p[k] & 0xC0) != 0x80) return -1;
        c = c << 6 | (p[k] & 0x3F);
    }
    static const long least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[step] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
    return c;
}

}  // namespace

long utf8CharAt(const char* text, int length, int& bytes) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char b = p[0];
    bytes = 1;
    if (b < 0x80) return b;
    const int step = b >= 0xF8 ? 0 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    const long c = step && step <= length ? wellFormedChar(p, step) : -1;
    if (c >= 0) bytes = step;
    return c;
}

bool lowerUtf8(const char* text, int length, std::string& lowered) {
    lowered.clear();
    for (int i = 0, step; i < length; i += step) {
        const long c = utf8CharAt(text + i, length - i, step);
        if (c < 0) return false;
        if (c < 0x80) {
            lowered += char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
            continue;
        }
        FXchar utf[6];
        lowered.append(utf, FXTextCodec::wc2utf(utf, sizeof(utf), FX::Unicode::toLower(static_cast<FXwchar>(c))));
    }
    return true;
}

bool wellFormedUtf8(const char* text, int length, std::string& out) {
    int i = 0, step = 1;
    while (i < length && utf8CharAt(text + i, length - i, step) >= 0) i += step;
    if (i == length) return true;
    out.assign(text, size_t(i));
    for (; i < length; i += step) {
        if (utf8CharAt(text + i, length - i, step) >= 0) out.append(text + i, size_t(step));
        else out += "\xEF\xBF\xBD";
    }
    return false;
}

// Tags are told apart by their length and the place of '>', not by name. The
// text is compacted in one pass: r reads, w writes, and "removing" bytes means
// reading past them, so positions after r are the positions of the shortened text.
int stripMarkup(char* buf, int len, bool cutAtMedia) {
    if (len == 0) return 0;
    int r = 0, w = 0, mediaOpened = 0;
    auto copyRest = [&]() {
        memmove(buf + w, buf + r, size_t(len - r));
        w += len - r;
        r = len;
    };
    auto copyOne = [&]() { buf[w++] = buf[r++]; };
    auto at = [&](int k) { return buf[r + k]; };
    auto left = [&]() { return len - r; };
    for (;;) {
        while (r < len && buf[r] != '<') copyOne();
        if (r >= len) break;
        if (left() >= 2 && at(1) == '/') {
            if (left() < 4) { copyRest(); break; }
            if (at(3) == '>') { r += 4; continue; }
            if (left() < 6) { copyRest(); break; }
            if (mediaOpened > 0 && at(5) == '>') { r += 6; mediaOpened--; continue; }
            if (left() < 7) { copyRest(); break; }
            if (at(6) == '>') { r += 7; continue; }
            copyOne();
            continue;
        }
        if (left() < 3) { copyRest(); break; }
        if (at(2) == '>') { r += 3; continue; }
        if (left() < 5) { copyRest(); break; }
        if (at(4) == '>') {
            bool removed = false;
            if (memcmp(buf + r, "<img>", 5) == 0) {
                if (cutAtMedia) { len = r; break; }
                r += 5;
                mediaOpened++;
                removed = true;
            }
            if (left() >= 5 && memcmp(buf + r, "<snd>", 5) == 0) {
                if (cutAtMedia) { len = r; break; }
                r += 5;
                mediaOpened++;
                continue;
            }
            if (removed) {
                if (r < len) copyOne();
                continue;
            }
            copyOne();
            continue;
        }
        int c = -1;
        if (left() >= 12 && memcmp(buf + r, "<span style=", 12) == 0) c = 12;
        else if (left() >= 8 && memcmp(buf + r, "<a href=", 8) == 0) c = 8;
        if (c > 0) {
            const char* close = static_cast<const char*>(memchr(buf + r + c, '>', size_t(len - r - c)));
            if (close) { r = int(close - buf) + 1; continue; }
        }
        copyOne();
    }
    return w;
}

void stripMarkup(FXString& text, bool cutAtMedia) {
    if (text.empty()) return;
    text.trunc(stripMarkup(&text[0], text.length(), cutAtMedia));
}

char* extractImgPath(const char* text) {
    const char* open = strstr(text, "<img>");
    if (!open) return nullptr;
    const char* start = open + 5;
    const char* close = strstr(start, "</img>");
    if (!close) return nullptr;
    return strndup(start, size_t(close - start));
}

char* extractRelativeImgPath(const char* text) {
    char* path = extractImgPath(text);
    if (path && path[0] == '/') {
        free(path);
        return nullptr;
    }
    return path;
}

const char* shortenText(const char* text) {
    static char shortText[16];
    if (!text) text = "";
    size_t len = strlen(text);
    if (len <= 13) {
        memcpy(shortText, text, len + 1);
        return shortText;
    }
    size_t cut = 9;
    // Back off to the start of a character that the cut would split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) cut--;
    memcpy(shortText, text, cut);
    memcpy(shortText + cut, "...", 4);
    return shortText;
}

FXString literalLabel(const FXString& text) {
    FXString label(text);
    return label.substitute("&", "&&");
}

int intListLength(const int* list) {
    if (!list) return -1;
    int n = 0;
    while (list[n] != -1) n++;
    return n;
}
