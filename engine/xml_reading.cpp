// The readers the two forms of elements.xml share: numbers, quoted values,
// the attributes of a start tag, and question and answer texts over lines.
#include "engine/xml_reading.h"
#include "engine/damaged_files.h"
#include "engine/file_io.h"
#include "engine/log.h"
#include "engine/tagged_text.h"
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Turns the raw lines of an item into values. read_tag_attrs() hands the attributes it finds to a
// callback; once the start tag has closed, read_item_line() decides whether a line opens a
// question or an answer and has extract_cdata() gather the text. Progress between lines is kept by
// the caller (attr, in_tag and the item), while extract_cdata() moves the same FILE forward, so
// the lines it takes do not come up again in the caller's reading.
#define MAX_TEXT 8191

// Whatever stands before the first digit is skipped, an opening quote as well as a minus sign, so
// "-5" reads as 5.
unsigned long read_number_ul(const char* p, const char* end) {
    while (p < end && *p && (*p < '0' || *p > '9')) p++;
    if (!(p < end && *p >= '0' && *p <= '9')) {
        log_error("WARNING: read_a_number(): cannot find any digit in string!\n");
        return 0;
    }
    unsigned long v = 0;
    // The limit is tested before multiplying, with one to spare, so v * 10 + 9 cannot wrap;
    // ULONG_MAX passes the test again and stays put on further digits.
    for (; p < end && *p >= '0' && *p <= '9'; p++) v = v > ULONG_MAX / 10 - 1 ? ULONG_MAX : v * 10 + (*p - '0');
    return v;
}

int read_a_number(const char* text) {
    if (!text) {
        log_error("WARNING: read_a_number(): got NULL\n");
        return 0;
    }
    unsigned long v = read_number_ul(text, text + strlen(text));
    return v > INT_MAX ? INT_MAX : (int)v;
}

// out needs max + 1 bytes for the terminating zero. A value without an opening quote still runs to
// the next quote or line end, spaces included.
int copy_quoted(const char* p, char* out, int max) {
    if (*p == '"') p++;
    int n = 0;
    while (n < max && p[n] && p[n] != '"' && p[n] != '\n' && p[n] != '\r') {
        out[n] = p[n];
        n++;
    }
    out[n] = 0;
    return n;
}

const char* find_attr_in_tag(const char* text, const char* pattern) {
    const char* found = strstr(text, pattern);
    if (!found) return nullptr;
    const char* first_tag = strchr(text, '<');
    return first_tag && first_tag < found ? nullptr : found;
}

const char* read_tag_attrs(const char* s, const char* const* names, int n, int* attr, int* in_tag,
                           void (*store)(int i, const char* value, const char* end, void* ctx), void* ctx) {
    const char* close = strchr(s, '>');
    const char* end = close ? close : s + strlen(s);
    std::string seg(s, end);
    size_t pos = 0;
    // attr moves on only when its attribute was found or the tag has closed, so an open tag
    // resumes at the same name in its next line. With " id=" before " ivl=" in names, a tag giving
    // ivl first and id second stores only id.
    while (*attr < n) {
        size_t k = seg.find(names[*attr], pos);
        if (k == std::string::npos) {
            if (!close) break;
            ++*attr;
            continue;
        }
        pos = k + strlen(names[*attr]);
        store(*attr, s + pos, end, ctx);
        ++*attr;
    }
    *in_tag = !close;
    return close ? close + 1 : end;
}

// Appends a line, reading a CR LF line end as LF.
static void append_text_line(std::string& acc, const char* line) {
    size_t n = strlen(line);
    if (n >= 2 && line[n - 2] == '\r' && line[n - 1] == '\n') {
        acc.append(line, n - 2);
        acc += '\n';
    } else {
        acc.append(line, n);
    }
}

char* extract_cdata(const char* rest, FILE* f, const char* end_tag) {
    static const char CDATA_OPEN[] = "<![CDATA[";
    const size_t open_len = sizeof CDATA_OPEN - 1;
    long start_pos = -1;  // where the text began, noted only when it goes on past its first line
    bool answer = strcmp(end_tag, "</a>") == 0;
    std::string acc;
    append_text_line(acc, rest);
    bool cdata = acc.compare(0, open_len, CDATA_OPEN) == 0;
    size_t cdata_end = std::string::npos;
    size_t from = 0, text_end = std::string::npos;
    bool capped = false;  // reading stopped at the limit before the text's end
    std::vector<char> line;
    for (;;) {
        // A CDATA section has to close before the end tag is looked for: with 6 bytes inside, it
        // closes at 9 + 6 = 15 and the search goes on from 18, so an end tag within the section
        // stays text.
        if (cdata && cdata_end == std::string::npos) {
            size_t k = acc.find("]]>", std::max(from, open_len));
            if (k != std::string::npos) from = (cdata_end = k) + 3;
        }
        if (!cdata || cdata_end != std::string::npos) {
            if (answer) {
                const char* e = find_answer_end(acc.c_str() + from);
                if (e) text_end = e - acc.c_str();
            } else {
                text_end = acc.find(end_tag, from);
            }
            if (text_end != std::string::npos) break;
        }
        if (acc.size() >= MAX_TEXT) {
            text_end = acc.size();
            capped = true;
            break;
        }
        if (line.empty()) {
            line.resize(XML_LINE_SIZE);
            start_pos = ftell(f);
        }
        int n = read_line(f, line.data(), XML_LINE_SIZE);
        if (n < 0) {
            log_error("ERROR: an error in extract_cdata().\n");
            return nullptr;
        }
        if (n == 0) {
            log_error("ERROR: extract_cdata() hit EOF; your elements.xml file doesn't look well.\n");
            return nullptr;
        }
        // Only the new line is searched next, so an end mark has to lie whole within one line
        // read.
        from = acc.size();
        append_text_line(acc, line.data());
    }
    acc.resize(text_end);
    if (cdata) {
        if (cdata_end != std::string::npos && cdata_end + 3 <= acc.size()) acc.erase(cdata_end, 3);
        acc.erase(0, open_len);
    }
    // capped counts on its own: 8195 bytes gathered without an end shrink to 8186 once the 9-byte
    // CDATA opening is off, under the limit though the text was cut.
    if (capped || acc.size() > MAX_TEXT) {
        count_cut_text();
        log_error("WARNING: Too long question (or answer) in the XML file (limit is %dB per question and %dB per "
                  "answer); current position in the file: %ld, start position of offending tag: %ld, it will be "
                  "truncated.\n",
                  MAX_TEXT, MAX_TEXT, ftell(f), start_pos < 0 ? ftell(f) : start_pos);
        if (acc.size() > MAX_TEXT) acc.resize(MAX_TEXT);
    }
    return xstrdup(acc.c_str());
}

xml_item_line read_item_line(const char* s, FILE* f, elem* e, const char* q_tag, const char* a_tag) {
    struct { const char* tag; char** text; xml_item_line failure; } texts[] = {
        {q_tag, &e->q, XML_ITEM_BAD_QUESTION}, {a_tag, &e->a, XML_ITEM_BAD_ANSWER}};
    for (auto& t : texts) {
        const char* at = find_attr_in_tag(s, t.tag);
        if (!at) continue;
        std::string end_tag = std::string("</") + (t.tag + 1);
        // A repeated question or answer replaces the earlier one; a failed read leaves null here,
        // not the freed pointer.
        free(*t.text);
        *t.text = extract_cdata(at + strlen(t.tag), f, end_tag.c_str());
        return *t.text ? XML_ITEM_GOES_ON : t.failure;
    }
    return strstr(s, "</item>") ? XML_ITEM_ENDS : XML_ITEM_GOES_ON;
}
