// Item markup: the writer that turns an area's styled bytes into tags, the
// reader that turns tags back into style bytes, and the two ways an area takes
// markup in (its whole content, or text to insert).
#include "editor/styled_text.h"
#include "editor/utf8_filter.h"
#include "engine/items.h"
#include "engine/textsim.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

const FXColor BLACK = 0xFF000000;

struct namedColour {
    const char* name;
    FXColor rgb;  // 0xRRGGBB as written in markup
};

const namedColour COLOUR_NAMES[] = {
    {"aliceblue", 0xf0f8ff}, {"aqua", 0x00ffff},   {"azure", 0xf0ffff},  {"black", 0x000000},
    {"blue", 0x0000ff},      {"brown", 0xa52a2a},  {"gray", 0x808080},   {"green", 0x008000},
    {"navy", 0x000080},      {"violet", 0xee82ee}, {"yellow", 0xffff00}, {"olive", 0x808000},
    {"orange", 0xffa500},    {"pink", 0xffc0cb},   {"plum", 0xdda0dd},   {"purple", 0x800080},
    {"red", 0xff0000},       {"silver", 0xc0c0c0}, {"snow", 0xfffafa},   {"tomato", 0xff6347},
    {"white", 0xffffff},     {"yellowgreen", 0x9acd32},
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A colour component of two digits; reading stops at the first character that
// is no hexadecimal digit, so "zz" is 0. Signs and blanks are no digits: a
// negative component would spill into its neighbours.
int hexPair(const char* p) {
    int high = hexDigit(p[0]);
    if (high < 0) return 0;
    int low = hexDigit(p[1]);
    return low < 0 ? high : high * 16 + low;
}

FXColor colourWord(int red, int green, int blue) { return BLACK + red + green * 256 + blue * 65536; }

// The colour of a span's value (already lower-cased): "#" with three or six
// digits, or a colour name; anything else is black.
FXColor spanColour(const std::string& value) {
    if (!value.empty() && value[0] == '#') {
        std::string digits = value.substr(1);
        if (digits.size() == 3) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
        if (digits.size() != 6) return BLACK;
        return colourWord(hexPair(&digits[0]), hexPair(&digits[2]), hexPair(&digits[4]));
    }
    for (const namedColour& c : COLOUR_NAMES)
        if (value == c.name) return colourWord(c.rgb >> 16, (c.rgb >> 8) & 0xFF, c.rgb & 0xFF);
    return BLACK;
}

bool startsWith(const FXchar* text, FXint length, FXint pos, const char* tag) {
    FXint n = (FXint)strlen(tag);
    return length - pos >= n && memcmp(text + pos, tag, n) == 0;
}

FXint findFrom(const FXchar* text, FXint length, FXint from, char c) {
    for (FXint i = from; i < length; i++)
        if (text[i] == c) return i;
    return -1;
}

// A link tag at pos matches "<a href=\"(.*?)\">(.*?)</a>" (closing tag in any
// case, no newline inside): the address ends at quoteEnd, the name at close.
bool matchLink(const FXchar* text, FXint length, FXint pos, FXint& quoteEnd, FXint& close) {
    if (length - pos < 9 || text[pos + 8] != '"') return false;
    for (quoteEnd = pos + 9;; quoteEnd++) {
        if (quoteEnd + 1 >= length || text[quoteEnd] == '\n') return false;
        if (text[quoteEnd] == '"' && text[quoteEnd + 1] == '>') break;
    }
    for (close = quoteEnd + 2;; close++) {
        if (close + 3 >= length || text[close] == '\n') return false;
        if (text[close] == '<' && text[close + 1] == '/' && (text[close + 2] | 0x20) == 'a' && text[close + 3] == '>')
            return true;
    }
}

// Last place of a case-sensitive "</a>", or -1.
FXint lastLinkClose(const FXchar* text, FXint length) {
    for (FXint i = length - 4; i >= 0; i--)
        if (memcmp(text + i, "</a>", 4) == 0) return i;
    return -1;
}

// Gives every byte of a character the style of its first byte, which is the
// one the writer and the widget read: a tag inside a character would
// otherwise leave it a style that no markup can say. The text is filtered.
void evenCharacterStyles(const FXString& text, FXString& styles) {
    for (FXint at = 0; at < text.length();) {
        FXint n = utf8SeqLength(text.text() + at, text.length() - at);
        for (FXint k = 1; k < n; k++) styles[at + k] = styles[at];
        at += n > 0 ? n : 1;
    }
}

// The bold, underline or strikeout tag at r: 3 for an opening one, 4 for a
// closing one, its style flag in *flag; 0 for none.
FXint styleTagAt(const FXchar* b, FXint n, FXint r, FXuint* flag) {
    const bool opening = startsWith(b, n, r, "<b>") || startsWith(b, n, r, "<u>") || startsWith(b, n, r, "<s>");
    if (!opening && !startsWith(b, n, r, "</b>") && !startsWith(b, n, r, "</u>") && !startsWith(b, n, r, "</s>"))
        return 0;
    const char letter = b[r + (opening ? 1 : 2)];
    *flag = letter == 'b' ? MT_BOLD : letter == 'u' ? MT_UNDERLINE : MT_STRIKEOUT;
    return opening ? 3 : 4;
}

// The "<span style=...>" tag at r: the colour its value names, whether it
// colours the background, and where the tag closes; false when it names no
// value before its end.
bool readSpanTag(const FXchar* b, FXint n, FXint r, FXint* close, FXColor* colour, bool* back) {
    *close = findFrom(b, n, r + 12, '>');
    const FXint colon = findFrom(b, n, r + 12, ':');
    if (*close < 0 || colon < 0 || colon >= *close) return false;
    FXint valueEnd = *close;
    while (valueEnd > colon + 1 && (b[valueEnd - 1] == ';' || b[valueEnd - 1] == '"')) valueEnd--;
    std::string value(b + colon + 1, valueEnd - colon - 1);
    for (char& ch : value)
        if (ch >= 'A' && ch <= 'Z') ch += 'a' - 'A';
    *colour = spanColour(value);
    *back = std::string(b + r + 12, *close - r - 12).find("background-color:") != std::string::npos;
    return true;
}

}  // namespace

void dropBlankBoldPair(FXString& text) {
    FXint open = text.find("<b>");
    FXint close = text.find("</b>");
    if (open < 0 || close < 0 || close <= open + 3) return;
    for (FXint i = open + 3; i < close; i++)
        if (text[i] != ' ' && text[i] != '\n') return;
    text.erase(open, close + 4 - open);
}

namespace {

// The tags the markup writer keeps open, in the order a run opens them.
enum { BOLD, UNDERLINE, STRIKEOUT, SPAN, TAGS };

// Markup written from styled bytes: the text, with tags opened as styles
// begin and closed, innermost first, as they end.
struct markupWriter {
    std::string out;                                     // the markup so far
    size_t opened[TAGS] = {0, 0, 0, 0};                  // output length just behind the opening tag; 0 while closed
    bool pending[TAGS] = {false, false, false, false};   // ended: to close before the next byte

    void open(int tag, const char* markup) {
        out += markup;
        opened[tag] = out.size();
    }
    // A span of the colour, of the text or of its background.
    void openSpan(FXColor c, bool back) {
        static const char HEX[] = "0123456789abcdef";
        out += back ? "<span style=\"background-color:#" : "<span style=\"color:#";
        out += HEX[(c >> 4) & 0xF];
        out += HEX[(c >> 12) & 0xF];
        out += HEX[(c >> 20) & 0xF];
        open(SPAN, "\">");
    }
    void close(int tag) {
        static const char* const CLOSE_TAG[TAGS] = {"</b>", "</u>", "</s>", "</span>"};
        out += CLOSE_TAG[tag];
        opened[tag] = 0;
        pending[tag] = false;
    }
    // The tags that ended, innermost first: the pending tag opened last
    // closes first.
    void closePending() {
        for (;;) {
            int last = -1;
            for (int tag = 0; tag < TAGS; tag++)
                if (pending[tag] && (last < 0 || opened[tag] > opened[last])) last = tag;
            if (last < 0) return;
            close(last);
        }
    }
    // Every tag still open, at the text's end.
    void closeAll() {
        for (int tag = 0; tag < TAGS; tag++)
            if (opened[tag]) close(tag);
    }
    // A link to address whose name is the n bytes of text.
    void link(const FXString& address, const FXchar* text, FXint n) {
        out += "<a href=\"";
        out.append(address.text(), address.length());
        out += "\">";
        out.append(text, n);
        out += "</a>";
    }
};

}  // namespace

FXString styledText::getMarkup(FXint start, FXint end) const {
    const FXchar* text;
    const FXuchar* st;
    FXint length;
    contentView(text, st, length);
    if (end < 0 || end > length) end = length;
    if (start < 0) start = 0;
    if (start > end) start = end;

    static const FXuint FLAG[TAGS] = {MT_BOLD, MT_UNDERLINE, MT_STRIKEOUT, 0};
    markupWriter w;
    FXint spanIndex = 0;
    bool isLink[MT_STYLE_ENTRIES];
    for (FXint k = 0; k < MT_STYLE_ENTRIES; k++) isLink[k] = k && links.count(k);
    // The style run last tested for a detected address, so a long run is measured once.
    FXint runStart = 0, runEnd = 0;
    bool runIsUrl = false;
    w.out.reserve(size_t(end - start) * 2 + 64);

    for (FXint pos = start; pos < end;) {
        FXint step = utf8SeqLength(text + pos, end - pos);
        if (step == 0) step = 1;
        FXuint s = st[pos];
        FXint index = s & MT_INDEX_MASK;
        bool link = isLink[index];
        bool url = false;
        if (isLinkColourStyle(s)) {
            if (pos < runStart || pos >= runEnd) {
                styleRunAt(pos, runStart, runEnd);
                runIsUrl = runEnd - runStart >= 7 && memcmp(text + runStart, "http://", 7) == 0;
            }
            url = runIsUrl;
        }

        if (!w.opened[BOLD] && (s & MT_BOLD)) w.open(BOLD, "<b>");
        if (!w.opened[UNDERLINE] && (s & MT_UNDERLINE) && !link && !url) w.open(UNDERLINE, "<u>");
        if (!w.opened[STRIKEOUT] && (s & MT_STRIKEOUT)) w.open(STRIKEOUT, "<s>");
        if (!(w.opened[SPAN] && spanIndex == index)) {
            if (w.opened[SPAN]) w.close(SPAN);
            if (index && !link && !url) {
                w.openSpan(styleColour(index), backColourStyle[index]);
                spanIndex = index;
            }
        }
        for (int tag = BOLD; tag < SPAN; tag++)
            if (w.opened[tag] && !(s & FLAG[tag])) w.pending[tag] = true;
        if (w.opened[SPAN] && index == 0) w.pending[SPAN] = true;
        w.closePending();

        if (link && posIsLinkFirstChar(pos)) {
            const FXString& address = links.find(index)->second;
            if (!address.empty()) {
                FXint n = std::min(currentLinkRemainingLength(pos), end - pos);
                w.link(address, text + pos, n);
                pos += n;
                continue;
            }
        }
        w.out.append(text + pos, step);
        pos += step;
    }
    w.closeAll();

    // Reading the text out counts as a change to save, but changes no item:
    // work that goes on while a screen asks for its markup at every update
    // (the publish screen's OK) must not take the items for changed.
    mark_db_modified_time();
    return FXString(w.out.data(), (FXint)w.out.size());
}

void styledText::readMarkup(FXString& text, FXchar* styles, FXint& length) {
    readMarkupWith(text, styles, length, indicesInUse());
}

namespace {

// The plain text and its style bytes written over the markup as it is
// read: tags only ever shorten the text, so the writing trails the reading.
struct markupReading {
    FXchar* b;            // the markup, overwritten by the plain text
    FXchar* styleBytes;   // the style of each plain byte
    FXuint& used;         // the style indices in use
    FXint w = 0;          // plain bytes written
    FXuint c = 0;         // current style
    // The span opened last: its index, whether the read took that index
    // for it, and whether any byte carries it. A span that styles nothing
    // gives its index back, so that it leaves no trace for the writer and
    // takes no room from the colours behind it.
    FXint spanIndex = 0;
    bool spanTook = false, spanUsed = false;
    // A colour tag that found no free index stays as typed, and so does the
    // "</span>" that belongs to it.
    bool literalClose = false;

    markupReading(FXchar* markup, FXchar* styles, FXuint& indices) : b(markup), styleBytes(styles), used(indices) {}
    void emit(FXchar byte, FXuint style) {
        b[w] = byte;
        styleBytes[w++] = (FXchar)style;
        if (spanIndex && (FXint)(style & MT_INDEX_MASK) == spanIndex) spanUsed = true;
    }
    void endSpan() {
        if (spanIndex && spanTook && !spanUsed) used &= ~(1u << spanIndex);
        spanIndex = 0;
    }
    // A span of style index `index` begins; `took`: the read took the index for it.
    void beginSpan(FXint index, bool took) {
        endSpan();
        spanIndex = index;
        spanTook = took;
        spanUsed = false;
        literalClose = false;
        c = (c & ~MT_INDEX_MASK) | index;
    }
    // The link from r, its address ending at quoteEnd and its name at close
    // ("</a>"), given style index `index` (used before: `before`): its name
    // underlined in that index; without one the whole link stays as typed,
    // name unread. Where the reading goes on.
    FXint link(FXint r, FXint quoteEnd, FXint close, FXint index, FXuint before) {
        FXint from = index ? quoteEnd + 2 : r;
        FXuint style = index ? index | MT_UNDERLINE : c;
        for (FXint i = from; i < close; i++) emit(b[i], style);
        if (!index) {
            for (FXint i = close; i < close + 4; i++) emit(b[i], c);
        } else if (from == close && !(before & (1u << index))) {
            used &= ~(1u << index);
        }
        return close + 4;
    }
};

}  // namespace

void styledText::readMarkupWith(FXString& text, FXchar* styleBytes, FXint& length, FXuint used) {
    if (length > text.length()) length = text.length();
    if (length < 0 || length >= MT_MARKUP_LIMIT) return;
    const FXint n = length;
    FXchar* b = &text[0];
    const FXint linkClose = lastLinkClose(b, n);
    markupReading m(b, styleBytes, used);
    for (FXint r = 0; r < n;) {
        if (b[r] != '<') {
            m.emit(b[r++], m.c);
            continue;
        }
        FXuint flag;
        if (FXint tag = styleTagAt(b, n, r, &flag)) {
            m.c = tag == 3 ? m.c | flag : m.c & ~flag;
            r += tag;
            continue;
        }
        if (startsWith(b, n, r, "</span>") && !m.literalClose) {
            m.endSpan();
            m.c &= ~MT_INDEX_MASK;
            r += 7;
            continue;
        }
        if (startsWith(b, n, r, "</span>")) {
            m.literalClose = false;
        } else if (startsWith(b, n, r, "<span style=")) {
            FXint close;
            FXColor colour;
            bool back;
            if (readSpanTag(b, n, r, &close, &colour, &back)) {
                FXuint before = used;
                FXint index = handOut(used, colour, back, nullptr, false);
                if (index) {
                    m.beginSpan(index, !(before & (1u << index)));
                    r = close + 1;
                    continue;
                }
                m.literalClose = true;
            }
        } else if (startsWith(b, n, r, "<a href=")) {
            FXint quoteEnd, close;
            if (linkClose >= r + 8 && matchLink(b, n, r, quoteEnd, close)) {
                FXString address(b + r + 9, quoteEnd - r - 9);
                FXuint before = used;
                r = m.link(r, quoteEnd, close, handOut(used, LINK_BLUE, false, &address, false), before);
                continue;
            }
        }
        m.emit(b[r++], m.c);
    }
    text.trunc(m.w);
    length = m.w;
}

void styledText::setMarkup(const FXString& markup) {
    links.clear();
    resetStyleColours();
    FXString text = markup;
    FXString styleBytes;
    if (markup.find('<') >= 0) {
        dropBlankBoldPair(text);
        if (text.length() < MT_MARKUP_LIMIT) {
            FXchar parsed[MT_MARKUP_LIMIT] = {0};
            FXint length = text.length();
            // The old content goes, so none of its indices counts as taken.
            readMarkupWith(text, parsed, length, 0);
            styleBytes.assign(parsed, length);
        } else {
            text = markup;
        }
    }
    if (styleBytes.length() != text.length()) styleBytes.assign('\0', text.length());
    FXint malformed = filterMalformedUtf8(text, &styleBytes);
    evenCharacterStyles(text, styleBytes);
    replaceContent(text, styleBytes, malformed);
}

FXString styledText::parseMarkup(const FXchar* markup, FXchar* styles, FXint* malformed) {
    memset(styles, 0, MT_MARKUP_LIMIT);
    FXString text(markup);
    FXint length = text.length();
    readMarkup(text, styles, length);
    FXString styleBytes(styles, text.length() < MT_MARKUP_LIMIT ? text.length() : 0);
    FXint removed = filterMalformedUtf8(text, styleBytes.length() ? &styleBytes : nullptr);
    if (styleBytes.length()) {
        evenCharacterStyles(text, styleBytes);
        memset(styles, 0, MT_MARKUP_LIMIT);
        memcpy(styles, styleBytes.text(), styleBytes.length());
    }
    if (malformed) *malformed = removed;
    return text;
}
